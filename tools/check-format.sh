#!/usr/bin/env bash
# Fails, naming the lines, when a C++ file in git differs from what the checked-in .clang-format makes
# of it. Mend with: clang-format -i FILE... (clang-format 14, Debian 12's; another version may
# format differently).
set -euo pipefail
cd "$(dirname "$0")/.."
format=${TALVEX_CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format)}
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 "$format" --dry-run -Werror
echo "format: ${#files[@]} files as .clang-format wants them"
