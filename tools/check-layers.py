#!/usr/bin/env python3
"""Checks the #include lines of engine/ and Classes/ against the modules of cmake/TalvexTargets.cmake.

The modules come from the layer map that the configure writes (talvex_write_layers): each module's
folder, source list, include root, links and the headers it uses without linking. No layer order is
kept here. Fails (exit 1, one line per fault) when a file includes a module it may not use, when a
quoted include names no file of the tree, when files reach each other through a chain of includes, or
when a source file is in no module's list (matched by its path from the root, not its bare name).
The scores service (server/) is a program of its own beside the modules: its files include each
other and the headers of the modules it links (SERVER_LINKS, as server/CMakeLists.txt does), nothing
else of the tree. The
build's per-module include folders refuse most of this already; this also sees relative paths
("../x.h"), cycles inside one module, and runs without compiling anything. A map that is missing or
cannot be read is a fault too: the check never passes without one.

    tools/check-layers.py --layers BUILD/talvex-layers.json [ROOT]   (ROOT: this script's repository)
"""
import json
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SERVER = "server"
# What talvex_scores links of the modules (server/CMakeLists.txt).
SERVER_LINKS = ["talvex_engine_runlog"]


class MapError(Exception):
    pass


def load_map(path):
    """The modules and the alternatives of an alias (talvex_bridge: one variant in each build)."""
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        modules = data["modules"]
        alternatives = data.get("alternatives", {})
        for name, m in modules.items():
            for key in ("folder", "sources", "links", "expose", "uses"):
                if key not in m:
                    raise MapError(f"module {name} has no '{key}'")
    except (OSError, ValueError, KeyError, TypeError, MapError) as e:
        raise MapError(f"cannot read the layer map {path} ({e}); configure the build first") from e
    if not modules:
        raise MapError(f"the layer map {path} names no module")
    return modules, alternatives


def covers(module, rel):
    """Whether the module's include root shows the file (a folder or the file itself)."""
    for pair in module["expose"]:
        source = pair.split("=", 1)[1]
        if rel == source or rel.startswith(source + "/"):
            return True
    return False


def owners(modules, rel):
    """The modules a file belongs to: for a source, those that compile it; for a header, those whose
    include root shows it and that compile a source of its folder (all that show it if none does)."""
    if rel.endswith(".cpp"):
        return {n for n, m in modules.items() if rel in m["sources"]}
    folder = os.path.dirname(rel)
    shown = {n for n, m in modules.items() if covers(m, rel)}
    compiling = {n for n in shown if any(os.path.dirname(s) == folder for s in modules[n]["sources"])}
    return compiling or shown


def reach(modules, alternatives, start):
    """Every module `start` may use, once for each choice of the aliases' variants: an include must be
    allowed whichever variant a build links."""
    choices = [{}]
    for alias, variants in alternatives.items():
        if variants:
            choices = [{**c, alias: v} for c in choices for v in variants]
    worlds = []
    for choice in choices:
        seen, todo = set(), [start]
        while todo:
            name = todo.pop()
            name = choice.get(name, name)
            if name in seen or name not in modules:
                continue
            seen.add(name)
            todo.extend(modules[name]["links"])
            todo.extend(modules[name]["uses"])
        worlds.append(seen)
    return worlds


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


def server_sources(root):
    for folder, _, names in os.walk(os.path.join(root, SERVER)):
        for name in names:
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check_server(root, modules, alternatives):
    """The service's includes: its own files, or headers of the modules it links and what they use."""
    allowed = set()
    for link in SERVER_LINKS:
        for world in reach(modules, alternatives, link):
            allowed |= world
    faults = []
    for rel in sorted(server_sources(root)):
        for number, spelling, target in includes_of(root, rel):
            if target is None:
                faults.append(f"{rel}:{number}: includes \"{spelling}\", which is no file of the tree")
            elif not target.startswith(SERVER + "/") and not owners(modules, target) & allowed:
                faults.append(f"{rel}:{number}: the scores service may not include {target}")
    return faults


def includes_of(root, rel):
    """Each quoted include of a file: its line number, its spelling and the file it names (None: none)."""
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), resolve(root, rel, m.group(1))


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


def check(root, layers):
    modules, alternatives = load_map(layers)
    faults, graph, worlds = [], {}, {}
    for rel in sorted(sources(root)):
        mine = owners(modules, rel)
        if not mine:
            where = "source list" if rel.endswith(".cpp") else "module's include folder"
            faults.append(f"{rel}: in no {where} of cmake/TalvexTargets.cmake")
            continue
        for number, spelling, target in includes_of(root, rel):
            if target is None:
                faults.append(f"{rel}:{number}: includes \"{spelling}\", which is no file of the tree")
                continue
            graph.setdefault(rel, set()).add(target)
            theirs = owners(modules, target)
            for module in sorted(mine):
                if module not in worlds:
                    worlds[module] = reach(modules, alternatives, module)
                if not all(theirs & world for world in worlds[module]):
                    used = ", ".join(sorted(theirs)) or "no module"
                    faults.append(f"{rel}:{number}: {module} may not include {target} ({used})")
    for cycle in find_cycles(graph):
        faults.append("include cycle: " + " -> ".join(cycle))
    return faults + check_server(root, modules, alternatives)


def self_test():
    """The check must see an upward include, a cycle, a relative reach, a variant's file reached from
    above and an unlisted source whose name hides in a listed one's; a clean tree passes; a missing or
    broken map fails."""
    def module(folder, sources=(), links=(), expose=None, uses=()):
        spelling = re.sub(r"^Classes/", "", folder)
        return {"folder": folder, "sources": [f"{folder}/{s}" for s in sources], "links": list(links),
                "expose": [f"{spelling}={folder}"] if expose is None else expose, "uses": list(uses)}

    layers = {
        "modules": {
            "base": module("engine/base", ["Log.cpp"]),
            "core": module("engine/core", ["Node.cpp"], ["base"]),
            "audio": module("engine/audio", ["NullAudio.cpp", "SdlAudio.cpp"], ["core"]),
            "model": module("Classes/model", ["A.cpp", "C.cpp"], ["core"]),
            "store": module("Classes/store", ["B.cpp"], ["model"]),
            "native": module("Classes/bridge", ["Bridge.cpp", "native/Stand.cpp"], ["store"],
                             ["bridge=Classes/bridge"]),
            "jni": module("Classes/bridge", ["Bridge.cpp", "jni/Jni.cpp"], ["store"], ["bridge=Classes/bridge"]),
            "battle": module("Classes/battle", ["Board.cpp"], ["bridge"]),
        },
        "alternatives": {"bridge": ["native", "jni"]},
    }

    def tree(files, layer_map=layers):
        root = tempfile.mkdtemp(prefix="check-layers-")
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        path = os.path.join(root, "layers.json")
        if layer_map is not None:
            with open(path, "w", encoding="utf-8") as f:
                f.write(layer_map if isinstance(layer_map, str) else json.dumps(layer_map))
        return root, path

    clean = {"Classes/model/A.h": "#pragma once\n", "Classes/store/B.h": '#include "model/A.h"\n',
             "Classes/model/A.cpp": '#include "model/A.h"\n', "Classes/store/B.cpp": '#include "store/B.h"\n'}
    bridge = {**clean, "Classes/bridge/Bridge.h": "", "Classes/bridge/Bridge.cpp": '#include "bridge/Bridge.h"\n',
              "Classes/bridge/native/Stand.h": "", "Classes/bridge/native/Stand.cpp": "",
              "Classes/bridge/jni/Jni.cpp": ""}
    cases = [
        ("clean", clean, layers, 0),
        ("upward", {**clean, "Classes/model/A.cpp": '#include "store/B.h"\n'}, layers, 1),
        ("relative upward", {**clean, "Classes/model/C.cpp": '#include "../store/B.h"\n'}, layers, 1),
        ("cycle", {"Classes/model/A.h": '#include "model/C.h"\n', "Classes/model/C.h": '#include "A.h"\n'},
         layers, 1),
        ("engine into game", {**clean, "engine/core/Node.cpp": '#include "model/A.h"\n'}, layers, 1),
        ("core into base", {"engine/base/Log.h": "", "engine/core/Node.cpp": '#include "engine/base/Log.h"\n'},
         layers, 0),
        ("base into core", {"engine/core/Node.h": "", "engine/base/Log.cpp": '#include "engine/core/Node.h"\n'},
         layers, 1),
        ("missing", {"Classes/model/A.cpp": '#include "model/Gone.h"\n'}, layers, 1),
        ("the common bridge from above", {**bridge, "Classes/battle/Board.cpp": '#include "bridge/Bridge.h"\n'},
         layers, 0),
        ("one variant's file from above",
         {**bridge, "Classes/battle/Board.cpp": '#include "bridge/native/Stand.h"\n'}, layers, 1),
        ("unlisted", {**clean, "Classes/model/D.cpp": ""}, layers, 1),
        # A bare-name test passed this: "NullAudio.cpp" and "SdlAudio.cpp" contain "Audio.cpp".
        ("unlisted, its name inside listed ones",
         {"engine/audio/NullAudio.cpp": "", "engine/audio/SdlAudio.cpp": "", "Classes/battle/Audio.cpp": ""},
         layers, 1),
        ("the service with its own header", {**clean, "server/S.h": "", "server/S.cpp": '#include "S.h"\n'},
         layers, 0),
        ("the service into the game", {**clean, "server/S.cpp": '#include "store/B.h"\n'}, layers, 1),
        ("the service reaching around", {**clean, "server/S.cpp": '#include "../Classes/model/A.h"\n'}, layers, 1),
        ("listed by the same name in another folder", {"engine/audio/NullAudio.cpp": "",
                                                       "Classes/model/NullAudio.cpp": ""}, layers, 1),
    ]
    wrong = []
    for name, files, layer_map, expected in cases:
        got = check(*tree(files, layer_map))
        if (len(got) > 0) != (expected > 0):
            wrong.append(f"self-test '{name}': expected {'a fault' if expected else 'none'}, got {got}")
    for name, layer_map in [("no map", None), ("a map cut short", '{"modules": {"base": {"folder"'),
                            ("a map without modules", {"modules": {}}),
                            ("a module without its sources", {"modules": {"base": {"folder": "engine/base"}}})]:
        try:
            check(*tree(clean, layer_map))
            wrong.append(f"self-test '{name}': the check ran without a readable map")
        except MapError:
            pass
    return wrong


def main():
    args = sys.argv[1:]
    layers = None
    if len(args) >= 2 and args[0] == "--layers":
        layers, args = args[1], args[2:]
    if layers is None or len(args) > 1:
        print("usage: check-layers.py --layers BUILD/talvex-layers.json [ROOT]")
        return 2
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    try:
        faults = self_test() + check(root, layers)
    except MapError as e:
        print(f"check-layers: {e}")
        return 1
    for fault in faults:
        print(fault)
    files = sum(1 for _ in sources(root)) + sum(1 for _ in server_sources(root))
    print(f"check-layers: {files} files, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
