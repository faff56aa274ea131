#!/usr/bin/env python3
"""Fails when a folder includes a header from a higher layer (or, inside a
folder split by topic, from a higher topic), when a
procedural folder includes Qt, or when a library links one above it.
An include counts by the file it names, however it is written (quoted or in
brackets, from the root or relative to the including file); a link by every
library any CMake file gives a folder's library, in whatever command or
variable.

Usage: check_layers.py [repository root]
"""
import os
import re
import sys

# The comparison engine is plain code too, but stands above the others.
LIBRARIES = ["outline", "fontfiles", "type1", "plot", "cff", "stems"]
PROCEDURAL = LIBRARIES + ["compare/engine"]

# What each folder may include and link besides itself, bottom to top (the
# README's Layers table).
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
SOURCES = (".h", ".hpp", ".c", ".cpp")
QT_HEADER = re.compile(r"(Q|qt)")


def folder_of(rel):
    """The checked folder a path of the tree lies in, or None."""
    rel = rel.replace(os.sep, "/")
    for n in NESTED:
        if rel.startswith(n + "/"):
            return n
    top = rel.split("/", 1)[0]
    return top if "/" in rel and top in ALLOWED else None


def resolve(root, path, kind, header):
    """The file of the tree an include names, relative to the root, or None.

    As the compiler looks: a quoted name next to the including file first,
    then (quoted or in brackets) from the root, the one include directory the
    folders' libraries give."""
    bases = [os.path.dirname(path)] if kind == '"' else []
    bases.append(root)
    top = os.path.abspath(root)
    for base in bases:
        full = os.path.normpath(os.path.join(os.path.abspath(base), header))
        if full.startswith(top + os.sep) and os.path.isfile(full):
            return os.path.relpath(full, top)
    return None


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
                    target = resolve(root, path, kind, header.strip())
                    if target is None:
                        if folder in PROCEDURAL and QT_HEADER.match(header):
                            problems.append(f"{rel}:{no}: procedural code includes Qt {kind}{header}")
                        continue
                    top = folder_of(target)
                    shown = target.replace(os.sep, "/")
                    if top is None:
                        continue
                    if top == folder:
                        if group:
                            sub = shown[len(folder) + 1:].split("/")[0]
                            if sub in groups and sub != group and sub not in groups[group]:
                                problems.append(f"{rel}:{no}: {folder}/{group}/ includes {shown} from a higher topic")
                        continue
                    if top not in ALLOWED[folder]:
                        problems.append(f"{rel}:{no}: {folder}/ includes {shown} from a higher layer")


LIBRARY_FOLDERS = {"gw_" + f.replace("/", "_"): f for f in ALLOWED}
COMMAND = re.compile(r"\b(\w+)\s*\(")
VARIABLE = re.compile(r"\$\{(\w+)\}")
# Words of target_link_libraries that are no library.
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE",
                 "LINK_INTERFACE_LIBRARIES", "debug", "optimized", "general"}
LIBRARY_KEYWORDS = {"QT", "RECURSE", "EXCLUDE", "DEPS"}


def cmake_commands(text):
    """(name, arguments) of every command call of a CMake text, comments
    left out, arguments over as many lines as they take."""
    text = re.sub(r'#\[(=*)\[.*?\]\1\]', " ", text, flags=re.S)
    text = "\n".join(re.sub(r'^((?:[^"#]|"[^"]*")*)#.*$', r"\1", l) for l in text.split("\n"))
    pos = 0
    while True:
        m = COMMAND.search(text, pos)
        if not m:
            return
        depth, i = 1, m.end()
        while i < len(text) and depth:
            if text[i] == '"':
                i = text.find('"', i + 1)
                if i < 0:
                    return
            elif text[i] == "(":
                depth += 1
            elif text[i] == ")":
                depth -= 1
            i += 1
        yield m.group(1).lower(), text[m.end():i - 1].replace('"', " ").split()
        pos = i


def cmake_files(root):
    """Every CMake file of the tree, build trees left out."""
    for dirpath, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "CMakeFiles" and
                         not (dirpath == root and (d.startswith("build") or d == "out")))
        for name in sorted(files):
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield os.path.join(dirpath, name)


def cmake_variables(calls):
    """Every value a variable is given anywhere (set, list), so that a link
    through a variable counts whichever value it holds."""
    values = {}
    for name, args in calls:
        if name == "set" and args:
            values.setdefault(args[0], []).extend(args[1:])
        elif name == "list" and len(args) > 2 and args[0].upper() in ("APPEND", "PREPEND", "INSERT"):
            values.setdefault(args[1], []).extend(args[2:])
    return values


def expand(words, values, seen=()):
    out = []
    for w in words:
        names = VARIABLE.findall(w)
        out.append(VARIABLE.sub(" ", w))
        for n in names:
            if n not in seen:
                out.extend(expand(values.get(n, []), values, seen + (n,)))
    return out


def property_links(args):
    """The values of LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES, each up to
    the next property name."""
    out, taking = [], False
    for a in args:
        if re.fullmatch(r"[A-Z_]+", a):
            taking = a.endswith("LINK_LIBRARIES")
        elif taking:
            out.append(a)
    return out


def links(name, args):
    """(targets, libraries) one command call links; targets None where the
    call links every target of its directory."""
    if name == "gw_folder_library" and args:
        if "DEPS" not in args:
            return [args[0]], []
        deps = args[args.index("DEPS") + 1:]
        ends = [i for i, a in enumerate(deps) if a in LIBRARY_KEYWORDS]
        return [args[0]], deps[:ends[0]] if ends else deps
    if name == "target_link_libraries" and args:
        return [args[0]], [a for a in args[1:] if a not in LINK_KEYWORDS]
    if name == "link_libraries":
        return None, args
    if name == "set_property" and args[:1] == ["TARGET"]:
        ends = [i for i, a in enumerate(args) if a in ("APPEND", "APPEND_STRING", "PROPERTY")]
        return args[1:ends[0] if ends else len(args)], property_links(args)
    if name == "set_target_properties" and "PROPERTIES" in args:
        return args[:args.index("PROPERTIES")], property_links(args)
    return [], []


def check_links(root, problems):
    """Every link of a folder's library, in whichever CMake file it is
    written; programs (the tests, fuzz targets, benchmarks) may link all."""
    calls = {}
    for path in cmake_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            calls[os.path.relpath(path, root).replace(os.sep, "/")] = list(cmake_commands(f.read()))
    values = cmake_variables(c for file_calls in calls.values() for c in file_calls)
    for rel, file_calls in calls.items():
        for name, args in file_calls:
            targets, libraries = links(name, args)
            if targets is None:
                # A directory's links reach its own library; the root's reach all.
                home = folder_of(rel)
                folders = [home] if home else (list(ALLOWED) if rel == "CMakeLists.txt" else [])
                targets = ["gw_" + f.replace("/", "_") for f in folders]
            for target in [t for w in expand(targets, values) for t in w.split()]:
                folder = LIBRARY_FOLDERS.get(target)
                if folder is None:
                    continue
                for word in expand(libraries, values):
                    for lib in re.findall(r"\bgw_\w+", word):
                        dep = LIBRARY_FOLDERS.get(lib)
                        if dep and dep != folder and dep not in ALLOWED[folder]:
                            problems.append(f"{rel}: {name}: {target} links {lib} from a higher layer")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = []
    for folder in ALLOWED:
        if os.path.isdir(os.path.join(root, folder)):
            check_includes(root, folder, problems)
    check_links(root, problems)
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} problem(s)")
        return 1
    print("layering: every include and link runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
