#!/usr/bin/env python3
"""Plants one include or link at a time in a small tree and checks that the
layering check refuses exactly the upward ones.

Usage: check_layers_test.py <path of check_layers.py>
"""
import os
import subprocess
import sys
import tempfile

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
LINKS = [
    ("gw_compare_engine DEPS gw_compare gw_outline", "links gw_compare from a higher layer"),
    ("gw_compare_engine DEPS gw_type1 gw_outline", None),
]


def run(check, tree):
    out = subprocess.run([sys.executable, check, tree], capture_output=True, text=True)
    return out.returncode, out.stdout


def plant(tree, path, line):
    full = os.path.join(tree, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "a") as f:
        f.write(line + "\n")


def main():
    check = sys.argv[1]
    failures = []
    for path, line, expected in CASES_BY_LAYER + CASES_BY_TOPIC:
        with tempfile.TemporaryDirectory() as tree:
            plant(tree, path, line)
            code, out = run(check, tree)
            if expected is None and code != 0:
                failures.append(f"{path}: {line!r} refused:\n{out}")
            if expected is not None and (code == 0 or expected not in out):
                failures.append(f"{path}: {line!r} not refused as {expected!r}:\n{out}")
    for args, expected in LINKS:
        with tempfile.TemporaryDirectory() as tree:
            plant(tree, "compare/engine/CMakeLists.txt", f"gw_folder_library({args})")
            code, out = run(check, tree)
            if (expected is None) != (code == 0) or (expected and expected not in out):
                failures.append(f"link {args!r}: {out}")
    for f in failures:
        print(f)
    print(f"{len(CASES_BY_LAYER) + len(CASES_BY_TOPIC) + len(LINKS) - len(failures)} passed, "
          f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
