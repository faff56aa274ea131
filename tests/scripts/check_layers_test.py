#!/usr/bin/env python3
"""Plants one include, link or folder at a time in a small tree (the real
CMake files, a few tiny sources in the real folders) and checks that the
layering check refuses exactly the upward ones.

Usage: check_layers_test.py [path of check_layers.py]
(scripts/check_layers.py of this repository unless given; JOBS caps how many
trees are checked at once)
"""
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
# The real CMake files, so that the tree configures as the project does.
CMAKE_FILES = ["CMakeLists.txt", "cmake/Glintwell.cmake"] + [
    f + "/CMakeLists.txt" for f in ["outline", "fontfiles", "stems", "type1", "plot", "cff",
                                    "compare/engine", "resources", "app", "prefs", "model",
                                    "compare", "main"]]
# Headers and sources every planted tree holds: each library has a source,
# and an include names a real file.
HEADERS = [
    "compare/t1diffwidget.h",
    "compare/engine/compare_fonts.h",
    "type1/t1_font.h",
    "model/nodes/qzyvffnode.h",
    "model/images/qzyvimage.h",
    "model/font/qzyvfffont.h",
    "model/font/qzyvffcharacter.h",
    "fontfiles/text/text_table.h",
    "fontfiles/codes/cha_table.h",
]
SOURCES = [
    "outline/outline_geometry.cpp", "fontfiles/text/text_table.cpp", "stems/stem_core.cpp",
    "type1/t1_font.cpp", "plot/plot_ps.cpp", "cff/cff_font.cpp", "compare/engine/compare_fonts.cpp",
    "resources/program_resources.cpp", "resources/resource_static_init.cpp",
    "app/qzyvapplication.cpp", "prefs/qzyvprefs.cpp", "model/nodes/qzyvffnode.cpp",
    "compare/t1diffwidget.cpp", "main/main.cpp",
]


class New(str):
    """A file's whole text, in place of what the tree holds."""


class Before(str):
    """Text put in front of what a file holds."""


class Link(str):
    """A symbolic link to this path."""


# What a procedural library does to reach Qt's headers without linking Qt.
QT_HEADERS = ("find_package(Qt5 COMPONENTS Core REQUIRED)\n"
              "target_include_directories(gw_stems PRIVATE ${Qt5Core_INCLUDE_DIRS})\n"
              "set_target_properties(gw_stems PROPERTIES POSITION_INDEPENDENT_CODE ON)")
QT_LINK = "find_package(Qt5 COMPONENTS Core REQUIRED)\ntarget_link_libraries(gw_stems PRIVATE Qt5::Core)"
FORM = """<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>QZYVForm</class>
 <widget class="QWidget" name="QZYVForm"/>
 <includes>
  <include location="local">model/font/qzyvfffont.h</include>
 </includes>
</ui>"""

# ({file: text appended, or New/Before/Link}, problem expected in the
# output, or None where the tree stays clean)
CASES_BY_LAYER = [
    ({"compare/engine/CMakeLists.txt": QT_HEADERS.replace("gw_stems", "gw_compare_engine"),
      "compare/engine/compare_fonts.cpp": "#include <QString>"}, "procedural code includes Qt"),
    ({"compare/engine/compare_fonts.cpp": '#include "compare/t1diffwidget.h"'}, "from a higher layer"),
    ({"compare/engine/compare_fonts.cpp": '#include "type1/t1_font.h"'}, None),
    ({"compare/t1diffwidget.cpp": '#include "compare/engine/compare_fonts.h"'}, None),
    ({"model/nodes/qzyvffnode.cpp": '#include "compare/engine/compare_fonts.h"'}, "from a higher layer"),
    ({"stems/CMakeLists.txt": QT_HEADERS, "stems/stem_core.cpp": "#include <QString>"},
     "procedural code includes Qt"),
]
CASES_BY_TOPIC = [
    ({"model/nodes/qzyvffnode.cpp": '#include "model/font/qzyvfffont.h"'}, "from a higher topic"),
    ({"model/nodes/qzyvffnode.cpp": '#include "model/font/qzyvffcharacter.h"'}, "from a higher topic"),
    ({"model/font/qzyvfffont.cpp": '#include "model/nodes/qzyvffnode.h"'}, None),
    ({"model/glyphs/qzyvoutline.cpp": '#include "model/images/qzyvimage.h"'}, "from a higher topic"),
    ({"fontfiles/text/text_table.cpp": '#include "fontfiles/codes/cha_table.h"'}, "from a higher topic"),
    ({"fontfiles/strokes/smf_file.cpp": '#include "fontfiles/text/text_table.h"'}, None),
    ({"fontfiles/strokes/smf_file.cpp": '#include "fontfiles/codes/cha_table.h"'}, "from a higher topic"),
    ({"model/qzyvloose.cpp": ""}, "outside its topic folders"),
    # A header counts for its own topic, whichever file includes it.
    ({"model/nodes/qzyvnodefont.h": '#include "model/font/qzyvfffont.h"',
      "model/font/qzyvfffont.cpp": '#include "model/nodes/qzyvnodefont.h"'}, "from a higher topic"),
]
# The same includes however they are written: in brackets, relative to the
# including file, with odd spacing; the file the compiler reads decides.
CASES_BY_SPELLING = [
    ({"model/nodes/qzyvffnode.cpp": "#include <model/font/qzyvfffont.h>"}, "from a higher topic"),
    ({"stems/stem_core.cpp": "#include <compare/engine/compare_fonts.h>"}, "from a higher layer"),
    ({"fontfiles/text/text_table.cpp": "#include <fontfiles/codes/cha_table.h>"}, "from a higher topic"),
    ({"model/nodes/qzyvffnode.cpp": '#include "../font/qzyvfffont.h"'}, "from a higher topic"),
    ({"prefs/qzyvprefs.cpp": '#include "../model/font/qzyvfffont.h"'}, "from a higher layer"),
    ({"compare/engine/compare_fonts.cpp": '#include "../t1diffwidget.h"'}, "from a higher layer"),
    ({"stems/stem_core.cpp": "  #  include<compare/engine/compare_fonts.h>"}, "from a higher layer"),
    ({"stems/CMakeLists.txt": QT_HEADERS, "stems/stem_core.cpp": '#include "QString"'},
     "procedural code includes Qt"),
    ({"compare/engine/compare_fonts.cpp": '#include "compare_fonts.h"'}, None),
    ({"compare/t1diffwidget.cpp": '#include "engine/compare_fonts.h"'}, None),
    ({"model/font/qzyvfffont.cpp": '#include "../nodes/qzyvffnode.h"'}, None),
    ({"model/nodes/qzyvffnode.cpp": '#include "qzyvffnode.h"'}, None),
    # Brackets never look next to the including file: this one is found
    # beside the tree, and is no project file.
    ({"model/nodes/qzyvffnode.cpp": "#include <../font/qzyvfffont.h>", "../font/qzyvfffont.h": ""}, None),
]
# Ways round the spelling: the file read counts, not the name written.
CASES_BY_FILE_READ = [
    ({"stems/engine": Link("../compare/engine"),
      "stems/stem_core.cpp": '#include "stems/engine/compare_fonts.h"'}, "from a higher layer"),
    ({"stems/CMakeLists.txt": "target_include_directories(gw_stems PRIVATE ${PROJECT_SOURCE_DIR}/compare/engine)",
      "stems/stem_core.cpp": '#include "compare_fonts.h"'}, "from a higher layer"),
    ({"stems/engine_values.h.in": '#include "compare/engine/compare_fonts.h"',
      "stems/CMakeLists.txt": "configure_file(engine_values.h.in engine_values.h)\n"
                              "target_include_directories(gw_stems PRIVATE ${CMAKE_CURRENT_BINARY_DIR})",
      "stems/stem_core.cpp": '#include "engine_values.h"'},
     "stems/stem_core.cpp: stems/ includes compare/engine/compare_fonts.h from a higher layer"),
    ({"stems/stem_extra.cc": '#include "compare/engine/compare_fonts.h"',
      "stems/CMakeLists.txt": "target_sources(gw_stems PRIVATE stem_extra.cc)"}, "from a higher layer"),
    # A form's includes go into the header generated from it.
    ({"prefs/qzyvform.ui": FORM, "prefs/qzyvform.cpp": '#include "ui_qzyvform.h"'},
     "prefs/qzyvform.cpp: prefs/ includes model/font/qzyvfffont.h from a higher layer"),
    ({"stems/CMakeLists.txt": QT_LINK, "stems/stem_core.cpp": "#include <qstring.h>"},
     "procedural code includes Qt"),
    # The program's folder is the top one; below it, nothing is exempt.
    ({"main/trevo_window.h": '#include "model/font/qzyvfffont.h"',
      "app/qzyvapplication.cpp": '#include "main/trevo_window.h"'}, "app/ includes main/trevo_window.h"),
    ({"app/main/trevo_window.h": '#include "model/font/qzyvfffont.h"',
      "app/qzyvapplication.cpp": '#include "app/main/trevo_window.h"'},
     "app/main/trevo_window.h: app/ includes model/font/qzyvfffont.h from a higher layer"),
    ({"main/main.cpp": '#include "compare/engine/compare_fonts.h"\n#include "model/font/qzyvfffont.h"'}, None),
]
# (CMake file, text, problem expected, or None)
LINKS = [
    ({"compare/engine/CMakeLists.txt": New("gw_folder_library(gw_compare_engine DEPS gw_compare gw_outline)")},
     "links gw_compare from a higher layer"),
    ({"compare/engine/CMakeLists.txt": New("gw_folder_library(gw_compare_engine DEPS gw_type1 gw_outline)")},
     None),
    ({"stems/CMakeLists.txt": New("gw_folder_library(gw_stems\n    DEPS gw_outline\n         gw_type1)")},
     "links gw_type1 from a higher layer"),
    ({"stems/CMakeLists.txt": "target_link_libraries(gw_stems PUBLIC gw_compare_engine)"},
     "links gw_compare_engine from a higher layer"),
    ({"stems/CMakeLists.txt": "target_link_libraries(gw_stems PRIVATE gw_outline INTERFACE gw_type1)"},
     "links gw_type1 from a higher layer"),
    ({"stems/CMakeLists.txt": "target_link_libraries(gw_stems\n  PUBLIC\n    gw_outline\n    gw_plot\n)"},
     "links gw_plot from a higher layer"),
    ({"stems/CMakeLists.txt": "set(extra gw_cff)\ntarget_link_libraries(gw_stems PRIVATE ${extra})"},
     "links gw_cff from a higher layer"),
    ({"stems/CMakeLists.txt": "target_link_libraries(gw_stems PRIVATE $<BUILD_INTERFACE:gw_type1>)"},
     "links gw_type1 from a higher layer"),
    ({"stems/CMakeLists.txt": Before("link_libraries(gw_model)")}, "links gw_model from a higher layer"),
    ({"stems/CMakeLists.txt": "set_property(TARGET gw_stems APPEND PROPERTY INTERFACE_LINK_LIBRARIES gw_plot)"},
     "links gw_plot from a higher layer"),
    ({"stems/CMakeLists.txt": 'set_target_properties(gw_stems PROPERTIES OUTPUT_NAME stems\n'
      '  LINK_LIBRARIES "gw_outline;gw_cff" POSITION_INDEPENDENT_CODE ON)'}, "links gw_cff from a higher layer"),
    ({"stems/CMakeLists.txt": "set_target_properties(gw_stems PROPERTIES OUTPUT_NAME gw_type1)"}, None),
    # Links CMake resolves: a loop, a function, an interface library, an
    # alias, an object library.
    ({"stems/CMakeLists.txt": "foreach(lib gw_compare_engine)\n  target_link_libraries(gw_stems PRIVATE ${lib})\n"
      "endforeach()"}, "gw_stems links gw_compare_engine from a higher layer"),
    ({"stems/CMakeLists.txt": "function(gw_stems_use lib)\n  target_link_libraries(gw_stems PRIVATE ${lib})\n"
      "endfunction()\ngw_stems_use(gw_compare_engine)"}, "gw_stems links gw_compare_engine from a higher layer"),
    ({"stems/CMakeLists.txt": "add_library(stems_glue INTERFACE)\n"
      "target_link_libraries(stems_glue INTERFACE gw_compare_engine)\n"
      "target_link_libraries(gw_stems PRIVATE stems_glue)"}, "gw_stems links gw_compare_engine from a higher layer"),
    ({"compare/engine/CMakeLists.txt": "add_library(glintwell::engine ALIAS gw_compare_engine)",
      "stems/CMakeLists.txt": "target_link_libraries(gw_stems PRIVATE glintwell::engine)"},
     "gw_stems links gw_compare_engine from a higher layer"),
    ({"compare/engine/CMakeLists.txt": "add_library(engine_values OBJECT compare_fonts.cpp)",
      "stems/CMakeLists.txt": "target_link_libraries(gw_stems PRIVATE engine_values)"},
     "gw_stems links engine_values from a higher layer"),
    # A folder's target compiles only sources of the folders it may use.
    ({"stems/CMakeLists.txt": "target_sources(gw_stems PRIVATE ${PROJECT_SOURCE_DIR}/compare/engine/compare_fonts.cpp)"},
     "gw_stems compiles compare/engine/compare_fonts.cpp from a higher layer"),
    ({"stems/CMakeLists.txt": "add_library(stems_engine OBJECT ${PROJECT_SOURCE_DIR}/compare/engine/compare_fonts.cpp)\n"
      "target_link_libraries(gw_stems PRIVATE stems_engine)"},
     "stems_engine compiles compare/engine/compare_fonts.cpp from a higher layer"),
    ({"stems/CMakeLists.txt": QT_LINK}, "procedural gw_stems links Qt Qt5::Core"),
]
# A link counts for the target it is given to, in whichever CMake file it is
# written; programs (tests, fuzz targets, the program) may link every library.
LINKS_BY_TARGET = [
    ({"compare/engine/CMakeLists.txt": "target_link_libraries(gw_stems PUBLIC gw_compare_engine)"},
     "gw_stems links gw_compare_engine from a higher layer"),
    ({"CMakeLists.txt": "target_link_libraries(gw_stems PUBLIC gw_compare_engine)"},
     "gw_stems links gw_compare_engine from a higher layer"),
    ({"main/CMakeLists.txt": "set_property(TARGET gw_plot gw_cff APPEND PROPERTY LINK_LIBRARIES gw_stems)"},
     "gw_cff links gw_stems from a higher layer"),
    ({"outline/CMakeLists.txt": Before("link_libraries(gw_type1)")}, "gw_outline links gw_type1 from a higher layer"),
    ({"main/CMakeLists.txt": "target_link_libraries(Trevo PRIVATE gw_stems gw_type1 gw_compare_engine)"}, None),
    ({"main/CMakeLists.txt": "link_libraries(gw_compare)"}, None),
    ({"CMakeLists.txt": "target_link_libraries(Trevo PRIVATE gw_compare gw_model)"}, None),
    ({"stems/CMakeLists.txt": New("gw_folder_library(gw_stems DEPS gw_outline gw_fontfiles)\n"
                                  "target_link_libraries(gw_stems PUBLIC ${F2C_LIBRARY} m)")}, None),
    ({"stems/CMakeLists.txt": "# target_link_libraries(gw_stems PUBLIC gw_type1)\n"
      "target_link_libraries(gw_stems PUBLIC gw_outline) # not gw_type1"}, None),
    # A variable of one name in two directories holds each its own value.
    ({"compare/CMakeLists.txt": "set(extra_libs gw_compare_engine)\n"
      "target_link_libraries(gw_compare PRIVATE ${extra_libs})",
      "stems/CMakeLists.txt": "set(extra_libs gw_outline)\ntarget_link_libraries(gw_stems PRIVATE ${extra_libs})"},
     None),
]
# Every folder is one the table places, with or without a target.
CASES_BY_FOLDER = [
    ({}, None),
    ({"extra/CMakeLists.txt": "gw_folder_library(gw_extra DEPS gw_compare_engine)", "extra/extra.cpp": "",
      "CMakeLists.txt": "add_subdirectory(extra)", "stems/CMakeLists.txt": "target_link_libraries(gw_stems PRIVATE gw_extra)"},
     "extra/: a folder the layer table does not place"),
    ({"extra/extra.h": ""}, "extra/: a folder the layer table does not place"),
    ({"CMakeLists.txt": "add_library(gw_glue STATIC stems/stem_core.cpp)\n"
      "target_link_libraries(gw_stems PRIVATE gw_glue)"}, "target gw_glue stands in no folder of the layer table"),
]


def plant(tree, path, text):
    full = os.path.normpath(os.path.join(tree, path))
    os.makedirs(os.path.dirname(full), exist_ok=True)
    if isinstance(text, Link):
        os.symlink(text, full)
        return
    old = ""
    if not isinstance(text, New) and os.path.exists(full):
        with open(full) as f:
            old = f.read()
    with open(full, "w") as f:
        f.write(text + "\n" + old if isinstance(text, Before) else old + text + "\n")


def check_one(check, case):
    plants, expected = case
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        for name in CMAKE_FILES:
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            shutil.copy(os.path.join(REPO, name), os.path.join(tree, name))
        for name in HEADERS + SOURCES:
            plant(tree, name, "")
        for path, text in plants.items():
            plant(tree, path, text)
        out = subprocess.run([sys.executable, check, "--build", os.path.join(work, "build"), "--jobs", "1", tree],
                             capture_output=True, text=True)
    if expected is None and out.returncode != 0:
        return f"{plants!r} refused:\n{out.stdout}{out.stderr}"
    if expected is not None and (out.returncode != 1 or expected not in out.stdout):
        return f"{plants!r} not refused as {expected!r}:\n{out.stdout}{out.stderr}"
    return None


def main():
    check = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "scripts", "check_layers.py")
    if len(sys.argv) > 2 or not os.path.isfile(check):
        print("usage: check_layers_test.py [path of check_layers.py]", file=sys.stderr)
        return 2
    cases = (CASES_BY_LAYER + CASES_BY_TOPIC + CASES_BY_SPELLING + CASES_BY_FILE_READ + LINKS +
             LINKS_BY_TARGET + CASES_BY_FOLDER)
    jobs = int(os.environ.get("JOBS") or os.cpu_count() or 1)
    with ThreadPoolExecutor(max(1, jobs)) as pool:
        failures = [f for f in pool.map(lambda c: check_one(check, c), cases) if f]
    for f in failures:
        print(f)
    print(f"{len(cases) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
