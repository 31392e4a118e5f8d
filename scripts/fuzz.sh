#!/bin/bash
# Fuzzes the headless game: scripts/fuzz.sh [SECONDS] (default 60).
# Builds tazu_fuzz with clang (libFuzzer, ASan, UBSan) in build-fuzz (or
# $TAZU_FUZZ_DIR), runs it on a scratch copy of tests/fuzz_corpus and prints
# the executions and coverage. A crash leaves its input in the build dir as
# crash-* and fails the run; reproduce it with: build-fuzz/tazu_fuzz FILE
set -euo pipefail
SECONDS_TO_RUN=${1:-60}
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${TAZU_FUZZ_DIR:-$SRC/build-fuzz}
JOBS=${TAZU_JOBS:-6}
WORKERS=${TAZU_FUZZ_WORKERS:-1}

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed" >&2
  exit 77
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAZU_FUZZ=ON -DTAZU_BENCH=OFF >"$BUILD.configure.log" 2>&1 ||
    { cat "$BUILD.configure.log"; exit 1; }
  rm -f "$BUILD.configure.log"
fi
cmake --build "$BUILD" --target tazu_fuzz -j"$JOBS" >"$BUILD/fuzz-build.log" 2>&1 ||
  { tail -n 40 "$BUILD/fuzz-build.log"; exit 1; }

CORPUS=$(mktemp -d)
trap 'rm -rf "$CORPUS"' EXIT
cp "$SRC"/tests/fuzz_corpus/* "$CORPUS"/
# fontconfig keeps its configuration for the life of the process.
SUPP="$CORPUS.lsan"
printf 'leak:libfontconfig.so\n' >"$SUPP"
trap 'rm -rf "$CORPUS" "$SUPP"' EXIT
LOG="$BUILD/fuzz.log"
echo "fuzz: ${SECONDS_TO_RUN}s from $(ls "$SRC"/tests/fuzz_corpus | wc -l) corpus inputs"
FORK=()
[ "$WORKERS" -gt 1 ] && FORK=(-fork="$WORKERS")
set +e
(cd "$BUILD" && LSAN_OPTIONS="suppressions=$SUPP" SDL_VIDEODRIVER=dummy ./tazu_fuzz -max_total_time="$SECONDS_TO_RUN" -max_len=1024 \
  -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$BUILD/" \
  "${FORK[@]}" "$CORPUS") >"$LOG" 2>&1
rc=$?
set -e
execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$LOG" | grep -o '[0-9]*$' || true)
last=$(grep -E '^#[0-9]+' "$LOG" | tail -n1 || true)
cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || true)
ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || true)
corp=$(echo "$last" | grep -o 'corp: [0-9]*[/0-9a-zA-Z]*' | sed 's/corp: //' || true)
[ -n "$execs" ] || execs=$(echo "$last" | grep -o '^#[0-9]*' | tr -d '#' || true)
echo "fuzz: ${execs:-?} executions, coverage ${cov:-?} edges, ${ft:-?} features, corpus ${corp:-?}"
if [ "$rc" -ne 0 ]; then
  grep -E 'invariant broken|ERROR: |SUMMARY|runtime error|Test unit written' "$LOG" | head -n 20
  echo "fuzz: FAILED (exit $rc); full log in $LOG"
  exit 1
fi
echo "fuzz: no crash, no broken invariant"
