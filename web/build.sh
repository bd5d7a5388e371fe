#!/usr/bin/env bash
# Builds the browser site into BUILD/web-site: the assets through a native build (its `assets`
# target), then the game with emscripten (web/build-site.sh), and reports the site's download size.
#
#   web/build.sh [BUILD]      (default: build; BUILD is a native build folder, made if missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")

if [ ! -f "$build/CMakeCache.txt" ]; then
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 || {
    cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" --target assets -j "$(nproc)"

"$root/web/build-site.sh" "$build/assets" "$build/web" "$build/web-site"
