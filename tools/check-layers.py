#!/usr/bin/env python3
"""Checks the #include lines of engine/ and Classes/ against the layers of cmake/TalvexTargets.cmake.

Fails (exit 1, one line per fault) when a file includes a module it may not use, when a quoted include
names no file of the tree, when files reach each other through a chain of includes, or when a source
file is in no module's list. The build's per-module include folders refuse most of this already; this
also sees relative paths ("../x.h"), cycles inside one module, and runs without compiling anything.

    tools/check-layers.py [ROOT]        (default: the repository this script is in)
"""
import os
import re
import sys
import tempfile

# Bottom to top: each may include itself and those before it.
ENGINE = ["engine/base", "engine/render", "engine/core", "engine/audio", "engine"]
GAME = ["Classes/model", "Classes/store", "Classes/bridge", "Classes/battle", "Classes/game",
        "Classes/scenes"]
# The backends use the whole engine stack and the backends named here.
BACKENDS = {
    "engine/platform/json": [],
    "engine/platform/headless": ["engine/platform/json"],
    "engine/platform/gl": [],
    "engine/platform/desktop": ["engine/platform/gl", "engine/platform/headless", "engine/platform/json"],
    "engine/platform/web": ["engine/platform/gl"],
    "engine/platform/android": ["engine/platform/gl"],
}
# The bridge's variants each use the common bridge (and the layers under it); the browser's forms
# implement the stand-in's opener and share offer.
VARIANTS = {
    "Classes/bridge/native": [],
    "Classes/bridge/web": ["Classes/bridge/native"],
    "Classes/bridge/jni": [],
}
JSON_FILES = {"JsonWriter.h", "JsonWriter.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def module_of(rel):
    parts = rel.split("/")
    if rel == "engine/Engine.h":
        return "engine"
    if parts[:2] in (["engine", "base"], ["engine", "core"], ["engine", "render"], ["engine", "audio"]):
        return "/".join(parts[:2])
    if parts[:2] == ["engine", "platform"] and len(parts) > 3:
        if parts[2] == "headless" and parts[-1] in JSON_FILES:
            return "engine/platform/json"
        return "/".join(parts[:3])
    if parts[0] == "Classes" and len(parts) > 2:
        if parts[1] == "bridge" and len(parts) > 3:
            return "/".join(parts[:3])
        return "/".join(parts[:2])
    return None


def allowed(mod):
    if mod in ENGINE:
        return set(ENGINE[: ENGINE.index(mod) + 1])
    if mod in BACKENDS:
        return set(ENGINE) | {mod} | set(BACKENDS[mod])
    if mod in GAME:
        return set(ENGINE) | set(GAME[: GAME.index(mod) + 1])
    if mod in VARIANTS:
        return allowed("Classes/bridge") | {mod} | set(VARIANTS[mod])
    return set()


def sources(root):
    for top in ("engine", "Classes"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, rel, spelled):
    here = os.path.dirname(rel)
    for base in (here, "", "Classes"):
        candidate = os.path.normpath(os.path.join(base, spelled)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def find_cycles(graph):
    """Each cycle of the graph once, as a list of files, by depth-first search."""
    cycles, state, stack = [], {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                cycles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return cycles


def check(root):
    faults, graph = [], {}
    targets = os.path.join(root, "cmake", "TalvexTargets.cmake")
    listed = open(targets, encoding="utf-8").read() if os.path.isfile(targets) else None
    for rel in sorted(sources(root)):
        if listed is not None and rel.endswith(".cpp") and os.path.basename(rel) not in listed:
            faults.append(f"{rel}: in no source list of cmake/TalvexTargets.cmake")
        mod = module_of(rel)
        if mod is None:
            faults.append(f"{rel}: in no module of cmake/TalvexTargets.cmake")
            continue
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(root, rel, m.group(1))
            if target is None:
                faults.append(f"{rel}:{number}: includes \"{m.group(1)}\", which is no file of the tree")
                continue
            graph.setdefault(rel, set()).add(target)
            used = module_of(target)
            if used not in allowed(mod):
                faults.append(f"{rel}:{number}: {mod} may not include {target} ({used})")
    for cycle in find_cycles(graph):
        faults.append("include cycle: " + " -> ".join(cycle))
    return faults


def self_test():
    """The check must see an upward include, a cycle and a relative reach; a clean tree passes."""
    def tree(files):
        root = tempfile.mkdtemp(prefix="check-layers-")
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return root

    clean = {"Classes/model/A.h": "#pragma once\n", "Classes/store/B.h": '#include "model/A.h"\n'}
    cases = [
        ("clean", clean, 0),
        ("upward", {**clean, "Classes/model/A.cpp": '#include "store/B.h"\n'}, 1),
        ("relative upward", {**clean, "Classes/model/C.cpp": '#include "../store/B.h"\n'}, 1),
        ("cycle", {"Classes/model/A.h": '#include "model/B.h"\n', "Classes/model/B.h": '#include "A.h"\n'}, 1),
        ("engine into game", {**clean, "engine/core/N.cpp": '#include "model/A.h"\n'}, 1),
        ("render into core", {"engine/core/Node.h": "", "engine/render/D.cpp": '#include "engine/core/Node.h"\n'}, 1),
        ("render into base", {"engine/base/Log.h": "", "engine/render/D.cpp": '#include "engine/base/Log.h"\n'}, 0),
        ("missing", {"Classes/model/A.cpp": '#include "model/Gone.h"\n'}, 1),
        ("unlisted", {"cmake/TalvexTargets.cmake": "SOURCES B.cpp", "Classes/model/A.cpp": ""}, 1),
        ("listed", {"cmake/TalvexTargets.cmake": "SOURCES A.cpp", "Classes/model/A.cpp": ""}, 0),
    ]
    wrong = []
    for name, files, expected in cases:
        got = check(tree(files))
        if (len(got) > 0) != (expected > 0):
            wrong.append(f"self-test '{name}': expected {'a fault' if expected else 'none'}, got {got}")
    return wrong


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = self_test() + check(root)
    for fault in faults:
        print(fault)
    files = sum(1 for _ in sources(root))
    print(f"check-layers: {files} files, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
