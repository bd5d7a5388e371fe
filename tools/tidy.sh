#!/usr/bin/env bash
# clang-tidy with the checked-in .clang-tidy over our own sources, in parallel: every file of Classes,
# engine, app, tools and tests that BUILD_DIR's compile_commands.json holds, and the fuzzers, which
# their own clang build compiles. Any finding fails the run.
# Usage: tools/tidy.sh BUILD_DIR [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/tidy.sh BUILD_DIR [JOBS]}" && pwd)
jobs=${2:-$(nproc)}
tidy=${TALVEX_CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy)}
ours="^$root/(Classes|engine|app|tools|tests|fuzz)/"

# CMake writes one "file": "..." line per compiled file.
mapfile -t files < <(grep -o '"file": "[^"]*"' "$build/compile_commands.json" | cut -d'"' -f4 |
                     grep -E "$ours" | sort -u)
[ ${#files[@]} -gt 0 ] || { echo "tidy: no sources of ours in $build/compile_commands.json"; exit 1; }

status=0
printf '%s\0' "${files[@]}" |
  xargs -0 -P "$jobs" -n 4 "$tidy" -p "$build" --quiet --warnings-as-errors='*' --header-filter="$ours" \
  2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2) || status=1
for f in "$root"/fuzz/*.cpp; do
  "$tidy" --quiet --warnings-as-errors='*' --header-filter="$ours" "$f" -- \
    -std=c++20 -I"$root" -I"$root/Classes" -isystem /usr/include/stb || status=1
done
[ $status -eq 0 ] && echo "tidy: ${#files[@]} files and the fuzzers are clean"
exit $status
