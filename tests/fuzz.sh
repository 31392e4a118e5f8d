#!/bin/bash
# A bounded fuzz run of the game, the view, the script reader, the readers
# of the player's files and the replay's reading, 20 seconds each from the
# committed corpora, in their own clang build under the test build dir.
# With a core for each the five run side by side (20 s in all), otherwise
# one after another. A third argument --build-only
# builds the targets and runs nothing (./check does, beside its other builds).
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "skipped: clang with libFuzzer is not installed"
  exit 77
fi
TARGETS="game view script files replay"
WORKERS=1
[ "$(nproc)" -ge 5 ] && WORKERS=5
[ "${3:-}" = --build-only ] && export TAZU_FUZZ_BUILD_ONLY=1
TAZU_FUZZ_DIR="$BUILD/fuzz" TAZU_FUZZ_WORKERS=$WORKERS TAZU_FUZZ_TARGETS="$TARGETS" \
  TAZU_JOBS=${TAZU_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))} bash "$SRC/scripts/fuzz.sh" 20
