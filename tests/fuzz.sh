#!/bin/bash
# A bounded fuzz run (about a minute in all) of the game, the view and the
# script reader, 20 seconds each from the committed corpora, in their own
# clang build under the test build dir.
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "skipped: clang with libFuzzer is not installed"
  exit 77
fi
TAZU_FUZZ_DIR="$BUILD/fuzz" TAZU_FUZZ_WORKERS=1 TAZU_FUZZ_TARGETS="game view script" \
  TAZU_JOBS=${TAZU_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))} bash "$SRC/scripts/fuzz.sh" 20
