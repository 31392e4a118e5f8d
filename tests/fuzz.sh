#!/bin/bash
# A bounded fuzz run (about a minute) of the headless game from the
# committed corpus, in its own clang build under the test build dir.
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "skipped: clang with libFuzzer is not installed"
  exit 77
fi
TAZU_FUZZ_DIR="$BUILD/fuzz" TAZU_JOBS=${TAZU_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))} bash "$SRC/scripts/fuzz.sh" 60
