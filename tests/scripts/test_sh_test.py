#!/usr/bin/env python3
"""Runs scripts/test.sh with a table of folder names and job counts and checks
which it refuses.  The script runs in a scratch tree whose setup step stops
at once, so an accepted row builds nothing.

Usage: test_sh_test.py <source folder>
"""
import os
import subprocess
import sys
import tempfile

PASSED = 97  # the scratch setup step's exit status: every check was passed

# (folder or None for all, JOBS, GW_FUZZ_SECONDS or None, exit status, text on stderr)
CASES_BY_FOLDER = [
    ("engine", "4", None, 2, "no tests for folder: engine"),
    ("ompare", "4", None, 2, "no tests for folder: ompare"),
    ("stem", "4", None, 2, "no tests for folder: stem"),
    ("compare/engine/", "4", None, 2, "no tests for folder: compare/engine/"),
    ("tests/stems", "4", None, 2, "no tests for folder: tests/stems"),
    ("data", "4", None, 2, "no tests for folder: data"),
    ("compare/engine", "4", None, PASSED, ""),
    ("stems", "4", None, PASSED, ""),
    ("scripts", "4", None, PASSED, ""),
    ("fuzz", "4", None, PASSED, ""),
]
CASES_BY_COUNT = [
    ("stems", "0", None, 2, "JOBS must be a positive whole number: 0"),
    (None, "0", None, 2, "JOBS must be a positive whole number: 0"),
    ("stems", "-2", None, 2, "JOBS must be a positive whole number: -2"),
    ("stems", "2x", None, 2, "JOBS must be a positive whole number: 2x"),
    ("stems", "1", None, PASSED, ""),
    ("fuzz", "4", "0", 2, "GW_FUZZ_SECONDS must be a positive whole number: 0"),
    ("fuzz", "4", "1", PASSED, ""),
]


def scratch_tree(source, root):
    os.makedirs(os.path.join(root, "scripts"))
    with open(os.path.join(source, "scripts", "test.sh")) as f:
        script = f.read()
    with open(os.path.join(root, "scripts", "test.sh"), "w") as f:
        f.write(script)
    with open(os.path.join(root, "scripts", "setup-deps.sh"), "w") as f:
        f.write("exit %d\n" % PASSED)
    os.symlink(os.path.join(source, "tests"), os.path.join(root, "tests"))


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source = os.path.abspath(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        scratch_tree(source, root)
        for folder, jobs, seconds, status, text in CASES_BY_FOLDER + CASES_BY_COUNT:
            env = {k: v for k, v in os.environ.items() if k not in ("JOBS", "GW_FUZZ_SECONDS")}
            env["JOBS"] = jobs
            if seconds is not None:
                env["GW_FUZZ_SECONDS"] = seconds
            args = ["bash", os.path.join(root, "scripts", "test.sh")] + ([folder] if folder else [])
            run = subprocess.run(args, env=env, capture_output=True, text=True, timeout=60)
            row = "folder %r JOBS=%r GW_FUZZ_SECONDS=%r" % (folder, jobs, seconds)
            if run.returncode != status or text not in run.stderr:
                print("FAIL %s: exit %d, expected %d with %r\n%s" %
                      (row, run.returncode, status, text, run.stderr), file=sys.stderr)
                failures += 1
    print("%d of %d rows failed" % (failures, len(CASES_BY_FOLDER) + len(CASES_BY_COUNT)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
