#!/usr/bin/env python3
"""Fails when a folder includes a header from a higher layer (or, inside a
folder split by topic, from a higher topic), when a
procedural folder includes Qt, or when a library links one above it.

Usage: check_layers.py [repository root]
"""
import os
import re
import sys

# The comparison engine is plain code too, but stands above the others.
LIBRARIES = ["outline", "fontfiles", "type1", "plot", "cff", "stems"]
PROCEDURAL = LIBRARIES + ["compare/engine"]

# What each folder may include besides itself, bottom to top.
ALLOWED = {
    "outline": [],
    "fontfiles": ["outline"],
    "type1": ["outline"],
    "plot": ["outline"],
    "cff": ["outline"],
    "stems": ["outline", "fontfiles"],
    "compare/engine": ["outline", "type1", "plot", "cff"],
    "resources": [],
    "app": LIBRARIES + ["resources"],
    "prefs": LIBRARIES + ["resources", "app"],
    "model": LIBRARIES + ["resources", "app", "prefs"],
    "compare": PROCEDURAL + ["resources", "app", "prefs", "model"],
}
TOP = "app/main"  # the program stands on everything
# Folders checked on their own, not as part of the folder they stand in.
NESTED = [f for f in ALLOWED if "/" in f]

# Topic folders inside a folder, and what each may include of its siblings.
SUBLAYERS = {
    "model": {
        "nodes": [],
        "paint": [],
        "images": ["nodes", "paint"],
        "glyphs": ["nodes", "paint"],
        "strokes": ["nodes", "paint", "images", "glyphs"],
        "font": ["nodes", "paint", "images", "glyphs", "strokes"],
        "text": ["nodes", "paint", "images", "glyphs", "strokes", "font"],
    },
    "fontfiles": {
        "text": [],
        "codes": ["text"],
        "charfiles": ["text"],
        "strokes": ["text"],
        "truetype": [],
        "guides": [],
    },
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
DEPS = re.compile(r"gw_folder_library\(\s*gw_(\w+)([^)]*)\)", re.S)
SOURCES = (".h", ".hpp", ".c", ".cpp")


def check_includes(root, folder, problems):
    base = os.path.join(root, folder)
    for dirpath, _, files in os.walk(base):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == TOP or rel_dir.startswith(TOP + os.sep):
            continue
        if any(rel_dir == n or rel_dir.startswith(n + os.sep) for n in NESTED if n != folder):
            continue
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            rel_in = os.path.relpath(path, base)
            groups = SUBLAYERS.get(folder)
            group = None
            if groups:
                group = rel_in.split(os.sep)[0] if os.sep in rel_in else None
                if group not in groups:
                    problems.append(f"{rel}: {folder}/ file outside its topic folders")
                    group = None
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
                    if "/" not in header:
                        continue
                    top = header.split("/", 1)[0]
                    top = next((n for n in NESTED if header.startswith(n + "/")), top)
                    if top == folder:
                        if group:
                            sub = header.split("/")[1]
                            if sub in groups and sub != group and sub not in groups[group]:
                                problems.append(f"{rel}:{no}: {folder}/{group}/ includes {header} from a higher topic")
                        continue
                    if top not in ALLOWED:
                        continue
                    if top not in ALLOWED[folder]:
                        problems.append(f"{rel}:{no}: {folder}/ includes {header} from a higher layer")


LIBRARY_FOLDERS = {f.replace("/", "_"): f for f in ALLOWED}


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
            if dep in ("QT", "EXCLUDE", "RECURSE"):
                break
            name = dep[3:] if dep.startswith("gw_") else dep
            name = LIBRARY_FOLDERS.get(name, name)
            if name in ALLOWED and name not in ALLOWED[folder]:
                problems.append(f"{folder}/CMakeLists.txt: gw_{folder.replace('/', '_')} links {dep} from a higher layer")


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
