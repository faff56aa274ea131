#!/usr/bin/env python3
"""Fails when a folder includes a header from a higher layer, when a
procedural folder includes Qt, or when a library links one above it.

Usage: check_layers.py [repository root]
"""
import os
import re
import sys

PROCEDURAL = ["outline", "fontfiles", "type1", "plot", "cff", "stems"]

# What each folder may include besides itself, bottom to top.
ALLOWED = {
    "outline": [],
    "fontfiles": ["outline"],
    "type1": ["outline"],
    "plot": ["outline"],
    "cff": ["outline"],
    "stems": ["outline", "fontfiles"],
    "resources": [],
    "app": PROCEDURAL + ["resources"],
    "prefs": PROCEDURAL + ["resources", "app"],
    "model": PROCEDURAL + ["resources", "app", "prefs"],
    "compare": PROCEDURAL + ["resources", "app", "prefs", "model"],
}
TOP = "app/main"  # the program stands on everything

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
DEPS = re.compile(r"gw_folder_library\(\s*gw_(\w+)([^)]*)\)", re.S)
SOURCES = (".h", ".hpp", ".c", ".cpp")


def check_includes(root, folder, problems):
    base = os.path.join(root, folder)
    for dirpath, _, files in os.walk(base):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == TOP or rel_dir.startswith(TOP + os.sep):
            continue
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                for no, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, header = m.groups()
                    if kind == "<":
                        if folder in PROCEDURAL and re.match(r"(Q|qt)", header):
                            problems.append(f"{rel}:{no}: procedural code includes Qt <{header}>")
                        continue
                    top = header.split("/", 1)[0]
                    if "/" not in header or top == folder or top not in ALLOWED:
                        continue
                    if top not in ALLOWED[folder]:
                        problems.append(f"{rel}:{no}: {folder}/ includes {header} from a higher layer")


def check_links(root, folder, problems):
    path = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for m in DEPS.finditer(text):
        args = m.group(2).split()
        if "DEPS" not in args:
            continue
        for dep in args[args.index("DEPS") + 1:]:
            if dep in ("QT", "EXCLUDE"):
                break
            name = dep[3:] if dep.startswith("gw_") else dep
            if name in ALLOWED and name not in ALLOWED[folder]:
                problems.append(f"{folder}/CMakeLists.txt: gw_{folder} links {dep} from a higher layer")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = []
    for folder in ALLOWED:
        if os.path.isdir(os.path.join(root, folder)):
            check_includes(root, folder, problems)
            check_links(root, folder, problems)
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} problem(s)")
        return 1
    print("layering: every include and link runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
