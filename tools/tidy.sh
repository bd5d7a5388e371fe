#!/usr/bin/env bash
# clang-tidy with the checked-in .clang-tidy over our own sources, in parallel: every file of Classes,
# engine, app, server, tools, tests and proj.android that BUILD_DIR's compile databases hold (the build's own
# and the Android library's host build in BUILD_DIR/android-host), and the fuzzers, which their own
# clang build compiles. Any finding fails the run.
#
# A file found clean is remembered in BUILD_DIR/tidy-cache under a hash of tidy's version, its
# settings, the file's compile arguments and the whole translation unit clang preprocesses from them
# (tools/tidy-key.py), so a rerun checks only what changed; findings are never remembered.
# Usage: tools/tidy.sh BUILD_DIR [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/tidy.sh BUILD_DIR [JOBS]}" && pwd)
jobs=${2:-$(nproc)}
tidy=${TALVEX_CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy)}
ours="^$root/(Classes|engine|app|server|tools|tests|fuzz|proj\.android)/"
# Our headers as the compiler opens them: through each module's include folder in a build
# (BUILD/include/talvex_battle/battle/Board.h is Classes/battle/Board.h).
headers="($ours|^$build/(.*/)?include/talvex_)"

# CMake writes one "file": "..." line per compiled file.
sources() { grep -o '"file": "[^"]*"' "$1/compile_commands.json" | cut -d'"' -f4 | grep -E "$ours" | sort -u; }

clangxx=$(command -v clang++-14 || command -v clang++)
cache=$build/tidy-cache
mkdir -p "$cache"
settings=$( { "$tidy" --version; cat "$root/.clang-tidy"; echo "$headers"; } | sha256sum | cut -d' ' -f1)

# Tidy over one file ($2) with the database in $1, unless the same input was found clean before.
check_file() {
  local key
  key=$(python3 "$root/tools/tidy-key.py" "$1" "$2" "$clangxx" 2> /dev/null) && key=$settings-$key || key=""
  # A hit is touched, so that what no run has asked for in a month can go.
  [ -n "$key" ] && [ -e "$cache/$key" ] && touch "$cache/$key" && return 0
  "$tidy" -p "$1" --quiet --warnings-as-errors='*' --header-filter="$headers" "$2" || return 1
  [ -z "$key" ] || touch "$cache/$key"
}
export -f check_file
export root tidy headers clangxx cache settings

# Runs tidy over the files on stdin with the database in $1.
check() {
  xargs -0 -P "$jobs" -n 1 bash -c 'check_file "$0" "$1"' "$1" \
    2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2)
}

status=0
mapfile -t files < <(sources "$build")
[ ${#files[@]} -gt 0 ] || { echo "tidy: no sources of ours in $build/compile_commands.json"; exit 1; }
printf '%s\0' "${files[@]}" | check "$build" || status=1
count=${#files[@]}
if [ -f "$build/android-host/compile_commands.json" ]; then
  mapfile -t android < <(sources "$build/android-host" | grep -v -x -F -f <(printf '%s\n' "${files[@]}"))
  if [ ${#android[@]} -gt 0 ]; then
    printf '%s\0' "${android[@]}" | check "$build/android-host" || status=1
    count=$((count + ${#android[@]}))
  fi
fi
for f in "$root"/fuzz/*.cpp; do
  out=$("$tidy" --quiet --warnings-as-errors='*' --header-filter="$headers" "$f" -- \
        -std=c++20 -I"$root" -I"$root/Classes" -isystem /usr/include/stb 2>&1) || status=1
  printf '%s\n' "$out" | grep -v -E '^([0-9]+ warnings? (and [0-9]+ errors? )?generated\.)?$' >&2 || true
done
find "$cache" -type f -mtime +30 -delete
[ $status -eq 0 ] && echo "tidy: $count files and the fuzzers are clean"
exit $status
