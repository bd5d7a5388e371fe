#!/usr/bin/env python3
"""Prints a hash of all that clang-tidy's verdict on one source depends on besides its own version
and settings: the file's compile arguments from a compile database and the translation unit that
clang preprocesses from them, every header included. tools/tidy.sh keys its cache of clean files on it.

Usage: tidy-key.py DATABASE_DIR FILE CLANGXX
Fails when the file is not in the database or does not preprocess; the file is then checked anew.
"""
import hashlib
import json
import os
import shlex
import subprocess
import sys

# Arguments that name outputs, not inputs: left out, with the value after them.
OUTPUT_ARGS = {"-o", "-MF", "-MT", "-MQ"}
OUTPUT_FLAGS = {"-c", "-MD", "-MMD"}


def entry_for(database, source):
    with open(os.path.join(database, "compile_commands.json"), encoding="utf-8") as f:
        for entry in json.load(f):
            if os.path.realpath(os.path.join(entry["directory"], entry["file"])) == source:
                return entry
    return None


def input_arguments(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = []
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in OUTPUT_ARGS:
            skip = True
        elif arg not in OUTPUT_FLAGS:
            kept.append(arg)
    return kept


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    database, source, clangxx = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3]
    entry = entry_for(database, source)
    if entry is None:
        sys.exit(f"tidy-key: {source} is not in {database}/compile_commands.json")
    args = input_arguments(entry)
    unit = subprocess.run([clangxx, *args, "-E", "-o", "-"], cwd=entry["directory"], capture_output=True,
                          check=False)
    if unit.returncode != 0:
        sys.exit(f"tidy-key: {source} does not preprocess")
    digest = hashlib.sha256(json.dumps(args).encode())
    digest.update(unit.stdout)
    print(digest.hexdigest())


if __name__ == "__main__":
    main()
