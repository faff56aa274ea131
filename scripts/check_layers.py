#!/usr/bin/env python3
"""Fails when a folder reads a file of a higher layer (or, inside a folder
split by topic, of a higher topic), when a procedural folder reads a Qt
header or links Qt, when a folder's target links or compiles one above it,
or when the tree holds a folder the table below does not place.

What counts is what the build does, however it is written: the files the
compiler reads for each translation unit of the folders' targets, through
symbolic links to the files they name and through generated files to what
they include; and CMake's own target graph, with its aliases, interface and
object libraries, variables and functions expanded.

Usage: check_layers.py [--build DIR] [--jobs N] [repository root]
The build tree DIR (build/layers under the root unless given) is configured
first; an existing one keeps its cache.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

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
# The program stands on everything.
ALLOWED["main"] = list(ALLOWED)
# Folders of tests, tools and scripts: they may use every folder, and no
# folder uses them.
OTHERS = ["tests", "fuzz", "bench", "scripts", "cmake"]
# Folders checked on their own, not as part of the folder they stand in.
NESTED = [f for f in ALLOWED if "/" in f]
TOPS = {f.split("/")[0] for f in ALLOWED} | set(OTHERS)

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

QUERY_CLIENT = "client-glintwell-layers"
QT_LIBRARY = re.compile(r"^Qt\d*::|(^|/)libQt\d*\w*\.(so|a)(\.|$)")


def folder_of(rel):
    """The folder of the table a path of the tree lies in, or None."""
    for n in NESTED:
        if rel.startswith(n + "/"):
            return n
    top = rel.split("/", 1)[0]
    return top if "/" in rel and top in TOPS else None


def topic_of(folder, rel):
    """A split folder's topic a path lies in ("" for none), or None where the
    folder is not split."""
    groups = SUBLAYERS.get(folder)
    if groups is None:
        return None
    parts = rel[len(folder) + 1:].split("/")
    return parts[0] if len(parts) > 1 and parts[0] in groups else ""


class Tree:
    def __init__(self, root, build):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        self.qt_roots = {}
        self.problems = {}

    def refuse(self, text):
        self.problems.setdefault(text, None)

    def is_qt(self, path):
        """Whether a file lies under a Qt header root (a folder that holds
        QtCore/qglobal.h)."""
        d = os.path.dirname(path)
        seen = []
        while d not in self.qt_roots:
            seen.append(d)
            parent = os.path.dirname(d)
            if parent == d:
                self.qt_roots[d] = False
                break
            if os.path.isfile(os.path.join(d, "QtCore", "qglobal.h")):
                self.qt_roots[d] = True
                break
            d = parent
        found = self.qt_roots[d]
        for s in seen:
            self.qt_roots[s] = found
        return found

    def kind(self, path):
        """("project", path from the root) for a file of the tree, else
        ("generated" | "qt" | "system", None)."""
        for base in (self.build, os.path.join(self.root, "build")):
            if path == base or path.startswith(base + os.sep):
                return "generated", None
        if path.startswith(self.root + os.sep):
            rel = os.path.relpath(path, self.root).replace(os.sep, "/")
            if rel.split("/")[0].startswith("build"):
                return "generated", None
            return "project", rel
        return ("qt" if self.is_qt(path) else "system"), None

    def place(self, rel):
        """The owner (path, folder, topic) of a file of the tree, refusing a
        file that lies in no folder or topic of the table."""
        folder = folder_of(rel)
        if folder is None:
            self.refuse(f"{rel}: lies in no folder of the layer table")
            return None
        topic = topic_of(folder, rel)
        if topic == "":
            self.refuse(f"{rel}: {folder}/ file outside its topic folders")
        return rel, folder, topic

    def judge_include(self, owner, rel):
        name, folder, group = owner
        if folder in OTHERS:
            return
        target = self.place(rel)
        if target is None:
            return
        _, top, sub = target
        if top == folder:
            if group and sub and sub != group and sub not in SUBLAYERS[folder][group]:
                self.refuse(f"{name}: {folder}/{group}/ includes {rel} from a higher topic")
        elif top in OTHERS or top not in ALLOWED[folder]:
            self.refuse(f"{name}: {folder}/ includes {rel} from a higher layer")

    def judge_reads(self, unit, target_owner, cwd, trace):
        """Every include the compiler followed for one translation unit:
        `trace` is its -H output, one line a file, dots for the depth."""
        path = os.path.realpath(os.path.join(cwd, unit))
        kind, rel = self.kind(path)
        # An owner is the project file an include counts for; a generated
        # file counts for the file that includes it (or its target).
        if kind == "project":
            root_owner = self.place(rel)
        elif kind == "generated":
            root_owner = target_owner
        else:
            root_owner = None
        stack = [root_owner]
        for line in trace.splitlines():
            m = re.match(r"^(\.+) (.*)$", line)
            if not m:
                continue
            depth = len(m.group(1))
            parent = stack[depth - 1] if depth <= len(stack) else None
            path = os.path.realpath(os.path.join(cwd, m.group(2)))
            kind, rel = self.kind(path)
            owner = None
            if parent is not None:
                if kind == "generated":
                    owner = parent
                elif kind == "qt":
                    if parent[1] in PROCEDURAL:
                        self.refuse(f"{parent[0]}: procedural code includes Qt {m.group(2)}")
                elif kind == "project":
                    self.judge_include(parent, rel)
                    owner = self.place(rel)
            del stack[depth:]
            stack += [None] * (depth - len(stack)) + [owner]


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def cache_value(build, name):
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith(name + ":"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return ""


def configure(root, build):
    """Configures the build tree with a query for CMake's target graph and
    its graph export; returns the configure's output where it fails."""
    query = os.path.join(build, ".cmake", "api", "v1", "query", QUERY_CLIENT)
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "w").close()
    with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as f:
        f.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    cmd = ["cmake", "-S", root, "-B", build, "--graphviz=" + os.path.join(build, "layers.dot")]
    if not os.path.isfile(os.path.join(build, "CMakeCache.txt")):
        cmd += ["-G", "Ninja", "-DGLINTWELL_TESTS=OFF"]
    out = run(cmd)
    return None if out.returncode == 0 else out.stdout + out.stderr


def codemodel(build):
    """{name: target record} of CMake's file API reply."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = sorted(f for f in os.listdir(reply) if f.startswith("index-"))[-1]
    with open(os.path.join(reply, index), encoding="utf-8") as f:
        ref = json.load(f)["reply"][QUERY_CLIENT]["codemodel-v2"]["jsonFile"]
    with open(os.path.join(reply, ref), encoding="utf-8") as f:
        config = json.load(f)["configurations"][0]
    targets = {}
    for t in config["targets"]:
        with open(os.path.join(reply, t["jsonFile"]), encoding="utf-8") as f:
            record = json.load(f)
        record["directory"] = config["directories"][t["directoryIndex"]]["source"]
        targets[record["name"]] = record
    return targets


def link_graph(build):
    """{target: [names it links directly]} of CMake's graph export."""
    labels, edges = {}, {}
    with open(os.path.join(build, "layers.dot"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r'\s*"(node\d+)" \[ label = "((?:[^"\\]|\\.)*)"', line)
            if m:
                labels[m.group(1)] = m.group(2).split("\\n")[0]
            m = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
            if m:
                edges.setdefault(m.group(1), []).append(m.group(2))
    return {labels[a]: [labels[b] for b in bs] for a, bs in edges.items()}


def target_folder(record):
    d = record["directory"]
    return None if d == "." else folder_of(d + "/CMakeLists.txt")


def check_targets(tree, targets, graph):
    """Every target of a folder links and compiles only what its folder may
    use; a procedural one links no Qt.  Returns the folders' targets."""
    checked = {}
    for name, t in sorted(targets.items()):
        if t["type"] == "UTILITY":
            continue
        where = "CMakeLists.txt" if t["directory"] == "." else t["directory"] + "/CMakeLists.txt"
        folder = target_folder(t)
        if folder is None:
            tree.refuse(f"{where}: target {name} stands in no folder of the layer table")
            continue
        if folder in OTHERS:
            continue
        checked[name] = folder
        for s in t.get("sources", []):
            if s.get("isGenerated"):
                continue
            kind, rel = tree.kind(os.path.realpath(os.path.join(tree.root, s["path"])))
            if kind != "project":
                continue
            owner = tree.place(rel)
            if owner and owner[1] != folder and (owner[1] in OTHERS or owner[1] not in ALLOWED[folder]):
                tree.refuse(f"{where}: {name} compiles {rel} from a higher layer")
        # Interface libraries and imported targets are seen through to the
        # targets they bring.
        todo, seen = list(graph.get(name, [])), set()
        while todo:
            lib = todo.pop()
            if lib in seen:
                continue
            seen.add(lib)
            dep = targets.get(lib)
            if dep is None or dep["type"] == "INTERFACE_LIBRARY":
                if QT_LIBRARY.search(lib) and folder in PROCEDURAL:
                    tree.refuse(f"{where}: procedural {name} links Qt {lib}")
                todo.extend(graph.get(lib, []))
                continue
            top = target_folder(dep)
            if top is not None and top != folder and (top in OTHERS or top not in ALLOWED[folder]):
                tree.refuse(f"{where}: {name} links {lib} from a higher layer")
    return checked


def check_folders(tree):
    """Every top folder of the tree is one the table places."""
    for d in sorted(os.listdir(tree.root)):
        full = os.path.join(tree.root, d)
        if d.startswith((".", "build")) or not os.path.isdir(full):
            continue
        if os.path.realpath(full) == tree.build:
            continue
        if d not in TOPS:
            tree.refuse(f"{d}/: a folder the layer table does not place")


def unit_command(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out, i = [], 0
    while i < len(args):
        if args[i] in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if args[i] not in ("-c", "-MD", "-MMD"):
            out.append(args[i])
        i += 1
    return out, next((args[j + 1] for j in range(len(args) - 1) if args[j] == "-o"), "")


def check_units(tree, targets, checked, jobs):
    """Preprocesses every translation unit of the folders' targets and judges
    each include the compiler followed."""
    build = tree.build
    config = cache_value(build, "CMAKE_BUILD_TYPE")
    # The generated headers (forms, meta-object code) of each target, made
    # without building the libraries the generator waits for.
    infos = []
    for name in checked:
        info = os.path.join(build, targets[name]["paths"]["build"], "CMakeFiles",
                            name + "_autogen.dir", "AutogenInfo.json")
        if os.path.isfile(info):
            infos.append((info, os.path.dirname(os.path.dirname(os.path.dirname(info)))))
    with ThreadPoolExecutor(jobs) as pool:
        for out in pool.map(lambda i: run(["cmake", "-E", "cmake_autogen", i[0], config], cwd=i[1]), infos):
            if out.returncode:
                tree.refuse(f"generating a target's headers failed:\n{out.stdout}{out.stderr}")
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    units = []
    for e in entries:
        cmd, obj = unit_command(e)
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", obj)
        if m and m.group(1) in checked:
            units.append((e, cmd, m.group(1)))
    missing = [os.path.relpath(os.path.join(e["directory"], e["file"]), build) for e, _, _ in units
               if not os.path.isfile(os.path.join(e["directory"], e["file"]))]
    if missing:
        out = run(["cmake", "--build", build, "-j", str(jobs), "-t"] + sorted(set(missing)))
        if out.returncode:
            tree.refuse(f"generating sources failed:\n{out.stdout}{out.stderr}")

    def read(unit):
        e, cmd, _ = unit
        return run(cmd + ["-E", "-H", "-w", "-o", os.devnull], cwd=e["directory"])

    with ThreadPoolExecutor(jobs) as pool:
        for (e, _, name), out in zip(units, pool.map(read, units)):
            if out.returncode:
                said = out.stderr.split("\nMultiple include guards")[0].splitlines()
                said = "\n".join(l for l in said if not re.match(r"^\.+ ", l))
                tree.refuse(f"{e['file']}: the compiler cannot read it:\n{said.strip()}")
            owner = (f"{name} ({os.path.basename(e['file'])})", checked[name], None)
            tree.judge_reads(e["file"], owner, e["directory"], out.stderr)


def main():
    parser = argparse.ArgumentParser(description="Checks that includes and links run down the layers.")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--build", help="build tree to configure and read (build/layers under the root)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    build = os.path.abspath(args.build or os.path.join(root, "build", "layers"))
    failed = configure(root, build)
    if failed is not None:
        print(failed)
        print("layering: the tree does not configure")
        return 2
    tree = Tree(root, build)
    check_folders(tree)
    targets = codemodel(build)
    checked = check_targets(tree, targets, link_graph(build))
    check_units(tree, targets, checked, max(1, args.jobs))
    for p in tree.problems:
        print(p)
    if tree.problems:
        print(f"layering: {len(tree.problems)} problem(s)")
        return 1
    print("layering: every include and link runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
