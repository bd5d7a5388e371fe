#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same suite in a Debug build (asserts live)
# under AddressSanitizer and UndefinedBehaviorSanitizer. Run from anywhere; installs what is missing
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh

jobs=$(nproc)

run_suite() {
  local dir=$1 type=$2; shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" > "$dir.configure.log" 2>&1 || {
    cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" -j "$jobs"
  # No reruns: a test that fails once fails the run, and a flake is a fault to find.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

mkdir -p build build-asan
run_suite build RelWithDebInfo

export ASAN_OPTIONS=detect_leaks=1:handle_segv=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp
run_suite build-asan Debug -DTALVEX_SANITIZE=ON
