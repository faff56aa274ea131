#!/usr/bin/env python3
"""Plants one include or link at a time in a small tree and checks that the
layering check refuses exactly the upward ones.

Usage: check_layers_test.py <path of check_layers.py>
"""
import os
import subprocess
import sys
import tempfile

# Headers every planted tree holds, so that an include names a real file.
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

# (file, line, problem expected in the output, or None where the tree stays clean)
CASES_BY_LAYER = [
    ("compare/engine/compare_fonts.cpp", "#include <QString>", "procedural code includes Qt"),
    ("compare/engine/compare_fonts.cpp", '#include "compare/t1diffwidget.h"', "from a higher layer"),
    ("compare/engine/compare_fonts.cpp", '#include "type1/t1_font.h"', None),
    ("compare/t1diffwidget.cpp", '#include "compare/engine/compare_fonts.h"', None),
    ("model/nodes/qzyvffnode.cpp", '#include "compare/engine/compare_fonts.h"', "from a higher layer"),
    ("stems/stem_core.cpp", "#include <QString>", "procedural code includes Qt"),
]
CASES_BY_TOPIC = [
    ("model/nodes/qzyvffnode.cpp", '#include "model/font/qzyvfffont.h"', "from a higher topic"),
    ("model/nodes/qzyvffnode.cpp", '#include "model/font/qzyvffcharacter.h"', "from a higher topic"),
    ("model/font/qzyvfffont.cpp", '#include "model/nodes/qzyvffnode.h"', None),
    ("model/glyphs/qzyvoutline.cpp", '#include "model/images/qzyvimage.h"', "from a higher topic"),
    ("fontfiles/text/text_table.cpp", '#include "fontfiles/codes/cha_table.h"', "from a higher topic"),
    ("fontfiles/strokes/smf_file.cpp", '#include "fontfiles/text/text_table.h"', None),
    ("fontfiles/strokes/smf_file.cpp", '#include "fontfiles/codes/cha_table.h"', "from a higher topic"),
    ("model/qzyvloose.cpp", "", "outside its topic folders"),
]
# The same includes however they are written: in brackets, relative to the
# including file, with odd spacing; the file named decides, not the spelling.
CASES_BY_SPELLING = [
    ("model/nodes/qzyvffnode.cpp", "#include <model/font/qzyvfffont.h>", "from a higher topic"),
    ("stems/stem_core.cpp", "#include <compare/engine/compare_fonts.h>", "from a higher layer"),
    ("fontfiles/text/text_table.cpp", "#include <fontfiles/codes/cha_table.h>", "from a higher topic"),
    ("model/nodes/qzyvffnode.cpp", '#include "../font/qzyvfffont.h"', "from a higher topic"),
    ("prefs/qzyvprefs.cpp", '#include "../model/font/qzyvfffont.h"', "from a higher layer"),
    ("compare/engine/compare_fonts.cpp", '#include "../t1diffwidget.h"', "from a higher layer"),
    ("stems/stem_core.cpp", "  #  include<compare/engine/compare_fonts.h>", "from a higher layer"),
    ("stems/stem_core.cpp", '#include "QString"', "procedural code includes Qt"),
    ("compare/engine/compare_fonts.cpp", '#include "compare_fonts.h"', None),
    ("compare/t1diffwidget.cpp", '#include "engine/compare_fonts.h"', None),
    ("model/font/qzyvfffont.cpp", '#include "../nodes/qzyvffnode.h"', None),
    ("model/nodes/qzyvffnode.cpp", '#include "qzyvffnode.h"', None),
    # Brackets never look next to the including file: this is no project file.
    ("model/nodes/qzyvffnode.cpp", "#include <../font/qzyvfffont.h>", None),
]
# (CMake file, text, problem expected, or None)
LINKS = [
    ("compare/engine/CMakeLists.txt", "gw_folder_library(gw_compare_engine DEPS gw_compare gw_outline)",
     "links gw_compare from a higher layer"),
    ("compare/engine/CMakeLists.txt", "gw_folder_library(gw_compare_engine DEPS gw_type1 gw_outline)", None),
    ("stems/CMakeLists.txt", "gw_folder_library(gw_stems\n    DEPS gw_outline\n         gw_type1)",
     "links gw_type1 from a higher layer"),
    ("stems/CMakeLists.txt", "target_link_libraries(gw_stems PUBLIC gw_compare_engine)",
     "links gw_compare_engine from a higher layer"),
    ("stems/CMakeLists.txt", "target_link_libraries(gw_stems PRIVATE gw_outline INTERFACE gw_type1)",
     "links gw_type1 from a higher layer"),
    ("stems/CMakeLists.txt", "target_link_libraries(gw_stems\n  PUBLIC\n    gw_outline\n    gw_plot\n)",
     "links gw_plot from a higher layer"),
    ("stems/CMakeLists.txt", "set(extra gw_cff)\ntarget_link_libraries(gw_stems PRIVATE ${extra})",
     "links gw_cff from a higher layer"),
    ("stems/CMakeLists.txt", "target_link_libraries(gw_stems PRIVATE $<BUILD_INTERFACE:gw_type1>)",
     "links gw_type1 from a higher layer"),
    ("stems/CMakeLists.txt", "link_libraries(gw_model)", "links gw_model from a higher layer"),
    ("stems/CMakeLists.txt", "set_property(TARGET gw_stems APPEND PROPERTY INTERFACE_LINK_LIBRARIES gw_plot)",
     "links gw_plot from a higher layer"),
    ("stems/CMakeLists.txt", 'set_target_properties(gw_stems PROPERTIES OUTPUT_NAME stems\n'
     '  LINK_LIBRARIES "gw_outline;gw_cff" POSITION_INDEPENDENT_CODE ON)', "links gw_cff from a higher layer"),
    ("stems/CMakeLists.txt", "set_target_properties(gw_stems PROPERTIES OUTPUT_NAME gw_type1)", None),
]
# A link counts for the library it is given to, in whichever CMake file it is
# written; programs (tests, fuzz targets, the program) may link every library.
LINKS_BY_TARGET = [
    ("compare/engine/CMakeLists.txt", "target_link_libraries(gw_stems PUBLIC gw_compare_engine)",
     "gw_stems links gw_compare_engine from a higher layer"),
    ("CMakeLists.txt", "target_link_libraries(gw_stems PUBLIC gw_compare_engine)",
     "gw_stems links gw_compare_engine from a higher layer"),
    ("fuzz/CMakeLists.txt", "set_property(TARGET gw_plot gw_cff APPEND PROPERTY LINK_LIBRARIES gw_stems)",
     "gw_cff links gw_stems from a higher layer"),
    ("CMakeLists.txt", "link_libraries(gw_type1)", "gw_outline links gw_type1 from a higher layer"),
    ("tests/CMakeLists.txt", "target_link_libraries(test_stems PRIVATE gw_stems gw_type1 gw_compare_engine)",
     None),
    ("tests/CMakeLists.txt", "link_libraries(gw_compare)", None),
    ("CMakeLists.txt", "target_link_libraries(Trevo PRIVATE gw_compare gw_model)", None),
    ("stems/CMakeLists.txt", "gw_folder_library(gw_stems DEPS gw_outline gw_fontfiles)\n"
     "target_link_libraries(gw_stems PUBLIC ${F2C_LIBRARY} m)", None),
    ("stems/CMakeLists.txt", "# target_link_libraries(gw_stems PUBLIC gw_type1)\n"
     "target_link_libraries(gw_stems PUBLIC gw_outline) # not gw_type1", None),
]


def run(check, tree):
    out = subprocess.run([sys.executable, check, tree], capture_output=True, text=True)
    return out.returncode, out.stdout


def plant(tree, path, text):
    full = os.path.join(tree, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "a") as f:
        f.write(text + "\n")


def main():
    check = sys.argv[1]
    cases = CASES_BY_LAYER + CASES_BY_TOPIC + CASES_BY_SPELLING + LINKS + LINKS_BY_TARGET
    failures = []
    for path, text, expected in cases:
        with tempfile.TemporaryDirectory() as tree:
            for header in HEADERS:
                plant(tree, header, "#pragma once")
            plant(tree, path, text)
            code, out = run(check, tree)
            if expected is None and code != 0:
                failures.append(f"{path}: {text!r} refused:\n{out}")
            if expected is not None and (code == 0 or expected not in out):
                failures.append(f"{path}: {text!r} not refused as {expected!r}:\n{out}")
    for f in failures:
        print(f)
    print(f"{len(cases) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
