#!/usr/bin/env bash
# clang-tidy with the checked-in .clang-tidy over our own sources, in parallel: every file of Classes,
# engine, app, tools, tests and proj.android that BUILD_DIR's compile databases hold (the build's own
# and the Android library's host build in BUILD_DIR/android-host), and the fuzzers, which their own
# clang build compiles. Any finding fails the run.
# Usage: tools/tidy.sh BUILD_DIR [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/tidy.sh BUILD_DIR [JOBS]}" && pwd)
jobs=${2:-$(nproc)}
tidy=${TALVEX_CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy)}
ours="^$root/(Classes|engine|app|tools|tests|fuzz|proj\.android)/"
# Our headers as the compiler opens them: through each module's include folder in a build
# (BUILD/include/talvex_battle/battle/Board.h is Classes/battle/Board.h).
headers="($ours|^$build/(.*/)?include/talvex_)"

# CMake writes one "file": "..." line per compiled file.
sources() { grep -o '"file": "[^"]*"' "$1/compile_commands.json" | cut -d'"' -f4 | grep -E "$ours" | sort -u; }

# Runs tidy over the files on stdin with the database in $1.
check() {
  xargs -0 -P "$jobs" -n 4 "$tidy" -p "$1" --quiet --warnings-as-errors='*' --header-filter="$headers" \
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
[ $status -eq 0 ] && echo "tidy: $count files and the fuzzers are clean"
exit $status
