#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each one over its corpus.
#   fuzz/run.sh [--seconds N] [--jobs J] [--build DIR] [--no-build] [LogFuzzer|ScriptFuzzer|StoreFuzzer ...]
# Defaults: 30 s each, one job, build folder build-fuzz beside the sources, every fuzzer. New inputs
# that reach new code go to DIR/corpus/<name> (the committed seeds stay as they are); a finding is
# written to DIR/findings/ and the script exits non-zero. Longer runs by hand: --seconds 600.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds=30 jobs=1 build="$here/../build-fuzz" do_build=1 targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(LogFuzzer ScriptFuzzer StoreFuzzer)
if [ $do_build = 1 ]; then
  cmake -DCLANG="$(command -v clang || command -v clang-14)" -DCLANGXX="$(command -v clang++ || command -v clang++-14)" \
        -DSOURCE="$here" -DBUILD="$build" -P "$here/Build.cmake"
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:handle_segv=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
  name=$(echo "$target" | tr 'A-Z' 'a-z'); name=${name%fuzzer}
  work="$build/corpus/$name" findings="$build/findings/$name"
  mkdir -p "$work" "$findings"
  echo "fuzz: $target for $seconds s"
  # libFuzzer's jobs write their logs into the current folder: keep them in the build folder.
  mkdir -p "$build/jobs-$name" && cd "$build/jobs-$name"
  # stdout is closed: nothing of the targets' own output is needed (the store's log goes to no stream).
  if ! "$build/$target" "$work" "$here/corpus/$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
       -rss_limit_mb=2048 -close_fd_mask=1 -jobs="$jobs" -workers="$jobs" -artifact_prefix="$findings/" \
       -print_final_stats=1 > "$build/$target.log" 2>&1; then
    echo "fuzz: $target found a fault; see $build/$target.log and $findings/"
    grep -m1 -A30 "ERROR\|deadly signal\|timeout" "$build/$target.log" || tail -30 "$build/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$build/$target.log" | tail -2 || true
  fi
done
exit $status
