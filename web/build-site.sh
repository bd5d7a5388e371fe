#!/usr/bin/env bash
# Builds the browser site from generated assets with emscripten, and reports its download size.
#
#   web/build-site.sh ASSET_DIR WEB_BUILD_DIR SITE_DIR [CMAKE_ARGS...]
#
# CMAKE_ARGS set the build's own settings, e.g. -DTALVEX_WEB_SOCIAL_URL=https://... for the links.
# TALVEX_WERROR=ON in the environment makes warnings in our sources errors, as in CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
assets=$(realpath -m "${1:?usage: build-site.sh ASSET_DIR WEB_BUILD_DIR SITE_DIR}")
build=$(realpath -m "${2:?usage: build-site.sh ASSET_DIR WEB_BUILD_DIR SITE_DIR}")
site=$(realpath -m "${3:?usage: build-site.sh ASSET_DIR WEB_BUILD_DIR SITE_DIR}")

command -v emcmake > /dev/null || { echo "build-site.sh: emscripten is not installed (tools/setup.sh)" >&2; exit 1; }

# Debian's emscripten finds its JavaScript optimiser's parser (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$build"
emcmake cmake -S "$root/web" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DTALVEX_ASSET_DIR="$assets" -DTALVEX_SITE_DIR="$site" -DTALVEX_WERROR="${TALVEX_WERROR:-OFF}" "${@:4}" > "$build/configure.log" 2>&1 || {
  cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)"

"$root/web/site-size.sh" "$site"
