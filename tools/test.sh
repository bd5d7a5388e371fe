#!/usr/bin/env bash
# Builds and runs every test, with every warning of our own sources an error, in two builds:
#   build        GCC, RelWithDebInfo: everything, and the whole suite, the heavy tests with it (the
#                source checks, fuzzers, browser site and journeys, the package, the Android library,
#                kills), each once;
#   build-clang  clang, Debug with asserts live, under AddressSanitizer and UndefinedBehaviorSanitizer:
#                the game, the engine's headless and desktop backends and the fast test binaries,
#                whose tests run again there.
# Run from anywhere; installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh

jobs=$(nproc)

run_suite() {
  local dir=$1 type=$2; shift 2
  local start=$SECONDS
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DTALVEX_WERROR=ON "$@" > "$dir/configure.log" 2>&1 || {
    cat "$dir/configure.log"; exit 1; }
  cmake --build "$dir" -j "$jobs"
  local built=$SECONDS
  # No reruns: a test that fails once fails the run, and a flake is a fault to find.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
  echo "test.sh: $dir built in $((built - start)) s, tested in $((SECONDS - built)) s"
}

mkdir -p build build-clang
run_suite build RelWithDebInfo

export ASAN_OPTIONS=detect_leaks=1:handle_segv=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp
run_suite build-clang Debug -DTALVEX_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
echo "test.sh: all passed in $SECONDS s on $jobs CPUs"
