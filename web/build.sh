#!/usr/bin/env bash
# Builds the browser site: the assets through a native build (its `assets` target), then the game
# with emscripten into BUILD/web-site, and reports the site's download size.
#
#   web/build.sh [BUILD]      (default: build; BUILD is a native build folder, made if missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
jobs=$(nproc)

command -v emcmake > /dev/null || { echo "web/build.sh: emscripten is not installed (tools/setup.sh)" >&2; exit 1; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build.configure.log" 2>&1 || {
    cat "$build.configure.log"; exit 1; }
fi
cmake --build "$build" --target assets -j "$jobs"

# Debian's emscripten finds its JavaScript optimiser's parser (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root/web" -B "$build/web" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DTALVEX_ASSET_DIR="$build/assets" -DTALVEX_SITE_DIR="$build/web-site" > "$build/web.configure.log" 2>&1 || {
  cat "$build/web.configure.log"; exit 1; }
cmake --build "$build/web" -j "$jobs"

"$root/web/site-size.sh" "$build/web-site"
