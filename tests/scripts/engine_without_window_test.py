#!/usr/bin/env python3
"""Configures a build without the window (GLINTWELL_GUI=OFF) in a scratch
folder and checks which test programs it defines: the engine's and the other
procedural folders' must be there, the window's must not.

Usage: engine_without_window_test.py <cmake> <generator> <source folder>
"""
import subprocess
import sys
import tempfile

# (target, defined in a build without the window)
TARGETS_WITHOUT_WINDOW = [
    ("test_compare_engine", True),
    ("tests_compare_engine", True),
    ("test_type1", True),
    ("test_plot", True),
    ("test_stems", True),
    ("Trevo", False),
    ("tst_t1diffwidget", False),
]


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    cmake, generator, source = sys.argv[1:]
    with tempfile.TemporaryDirectory() as build:
        configure = subprocess.run([cmake, "-S", source, "-B", build, "-G", generator,
                                    "-DGLINTWELL_GUI=OFF"], capture_output=True, text=True)
        if configure.returncode != 0:
            print("the configure without the window failed:\n" + configure.stdout +
                  configure.stderr, file=sys.stderr)
            return 1
        listing = subprocess.run([cmake, "--build", build, "--target", "help"],
                                 capture_output=True, text=True, check=True).stdout
    defined = {line.split(":")[0].strip().split(" ")[-1] for line in listing.splitlines()}
    failures = 0
    for target, wanted in TARGETS_WITHOUT_WINDOW:
        if (target in defined) != wanted:
            print("FAIL %s is %s" % (target, "missing" if wanted else "defined"), file=sys.stderr)
            failures += 1
    print("%d of %d rows failed" % (failures, len(TARGETS_WITHOUT_WINDOW)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
