#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
# The game alone (its window program and assets come with it); the test command builds the rest.
cmake --build build --target talvex -j "$(nproc)"
exec ./build/talvex "$@"
