#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while on a copy of its seed
# corpus. FUZZ_SECONDS per target (default 10); FUZZ_RUNS instead caps the
# executions; extra arguments go to every fuzzer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GLAMDASH_FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${FUZZ_SECONDS:-10}"

bash "$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLAMDASH_FUZZ=ON \
  -DGLAMDASH_TESTS=OFF -DGLAMDASH_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The harnesses write a file per input: memory-backed scratch is several times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The harnesses' own scratch folders go inside it, so they leave nothing behind.
export TMPDIR="$work"
for corpus in "$root"/tests/fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  mkdir -p "$work/$name"
  cp -r "$corpus". "$work/$name/"
  limit=(-max_total_time="$seconds")
  if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$FUZZ_RUNS"); fi
  echo "fuzzing $name"
  status=0
  (cd "$work" && "$build/tests/fuzz/fuzz_$name" "${limit[@]}" -rss_limit_mb=4096 -timeout=25 "$@" "$work/$name" \
    >"$work/$name.log" 2>&1) || status=$?
  grep -E "^#[0-9]+ +DONE|^Done|ERROR|SUMMARY|Test unit written" "$work/$name.log" || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$work/$name.log"
    echo "fuzz_$name failed"
    exit 1
  fi
done
echo "fuzzing: every target ran clean"
