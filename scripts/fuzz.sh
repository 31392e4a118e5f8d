#!/bin/bash
# Fuzzes the game: scripts/fuzz.sh [SECONDS] (default 60 per target).
#
# Builds the libFuzzer targets with clang (ASan, UBSan) in build-fuzz (or
# $TAZU_FUZZ_DIR) and runs each for SECONDS from its committed corpus:
#   game    the rules: any byte string is a game of key presses and ticks
#   view    any byte string is a legal scene, drawn and checked pixel by pixel
#   script  any text is a tazu-script scenario
#   files   tazu.conf (settings and bindings), bests and the window's state,
#           the first byte choosing; what reads is written and read back
#   replay  any file handed to --replay: read as the replay reads it, and
#           a recording run as one (it writes nothing)
#   game_drawn, script_drawn  (only when asked for) game and script with the
#           real view and drawing
# TAZU_FUZZ_TARGETS picks targets (default "game view script");
# TAZU_FUZZ_BUILD_ONLY=1 builds them and runs nothing.
# TAZU_FUZZ_WORKERS (default 1) is the number of fuzzing processes: with at
# least one per target the targets run side by side and share them out,
# otherwise one after another with all of them each.
#
# Each target ends with one line
#   fuzz TARGET: N executions in S s (R/s), F findings
# A finding (crash, sanitizer report, broken invariant, hang) is left in
# build-fuzz/findings/TARGET/ and fails the run; replay it with
#   build-fuzz/tazu_fuzz_TARGET FILE
# The corpus each target grew is left in build-fuzz/corpus/TARGET/.
set -euo pipefail
SECONDS_TO_RUN=${1:-60}
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${TAZU_FUZZ_DIR:-$SRC/build-fuzz}
JOBS=${TAZU_JOBS:-4}
WORKERS=${TAZU_FUZZ_WORKERS:-1}
read -r -a TARGETS <<<"${TAZU_FUZZ_TARGETS:-game view script files replay}"

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed" >&2
  exit 77
fi
mkdir -p "$BUILD"
# The targets run from inside it: a relative path would name another place.
BUILD=$(cd "$BUILD" && pwd)
# Configured every time: a build dir made by an older tree must learn the
# targets of this one before they are asked for.
# Ninja for a new one: it builds the targets in about half the time.
GENERATOR=()
[ -e "$BUILD/CMakeCache.txt" ] || ! command -v ninja >/dev/null || GENERATOR=(-GNinja)
CC=clang CXX=clang++ cmake -S "$SRC" -B "$BUILD" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAZU_FUZZ=ON -DTAZU_BENCH=OFF >"$BUILD/fuzz-configure.log" 2>&1 ||
  { cat "$BUILD/fuzz-configure.log"; exit 1; }
BINARIES=()
for t in "${TARGETS[@]}"; do BINARIES+=("tazu_fuzz_$t"); done
cmake --build "$BUILD" --target "${BINARIES[@]}" -j"$JOBS" >"$BUILD/fuzz-build.log" 2>&1 ||
  { tail -n 40 "$BUILD/fuzz-build.log"; exit 1; }
if [ -n "${TAZU_FUZZ_BUILD_ONLY:-}" ]; then
  echo "fuzz: built ${BINARIES[*]} in $BUILD"
  exit 0
fi

# fontconfig keeps its configuration for the life of the process.
SUPP="$BUILD/fuzz-lsan.supp"
printf 'leak:libfontconfig.so\n' >"$SUPP"
export LSAN_OPTIONS="suppressions=$SUPP${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Short allocation stacks and a smaller quarantine: together they made the
# game target half again as fast. A replay runs with the full defaults.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_context_size=2:quarantine_size_mb=16"
export SDL_VIDEODRIVER=dummy

PARALLEL=0
PER_TARGET=$WORKERS
if [ "$WORKERS" -ge "${#TARGETS[@]}" ] && [ "${#TARGETS[@]}" -gt 1 ]; then
  PARALLEL=1
  PER_TARGET=$(( WORKERS / ${#TARGETS[@]} ))
fi

# run TARGET: fuzzes one target; its report goes to $BUILD/fuzz-TARGET.report.
run() {
  local t=$1 corpus="$BUILD/corpus/$1" findings="$BUILD/findings/$1"
  local log="$BUILD/fuzz-$t.log" report="$BUILD/fuzz-$t.report"
  rm -rf "$corpus"
  mkdir -p "$corpus" "$findings"
  local seeds="$SRC/tests/fuzz_corpus/${t%_drawn}"
  cp "$seeds"/* "$corpus"/
  local args=(-max_len=1024)
  if [ "${t%_drawn}" = script ]; then
    cp "$SRC"/tests/scenarios/*.tazu "$corpus"/
    args=(-max_len=4096 -dict="$SRC/tests/fuzz_corpus/script.dict")
  fi
  if [ "$t" = files ] || [ "$t" = replay ]; then
    args=(-max_len=4096 -dict="$SRC/tests/fuzz_corpus/$t.dict")
  fi
  [ "$PER_TARGET" -gt 1 ] && args+=(-fork="$PER_TARGET")
  local before start="$BUILD/fuzz-$t.start"
  before=$(find "$findings" -type f | wc -l)
  touch "$start"
  local t0 t1 rc
  t0=$(date +%s.%N)
  set +e
  (cd "$BUILD" && "./tazu_fuzz_$t" -max_total_time="$SECONDS_TO_RUN" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "${args[@]}" \
    "$corpus") >"$log" 2>&1
  rc=$?
  set -e
  t1=$(date +%s.%N)
  local execs last cov ft found secs rate
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n1 || true)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n1 || true)
  [ -n "$execs" ] || execs=$(echo "$last" | grep -o '^#[0-9]*' | tr -d '#' || true)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || true)
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || true)
  if [ "$PER_TARGET" -gt 1 ]; then
    # Fork mode counts coverage its own way; one pass over the grown corpus
    # gives the figures a single process would report.
    local inited
    inited=$(cd "$BUILD" && "./tazu_fuzz_$t" -runs=0 "${args[@]/-fork=*/-fork=0}" "$corpus" 2>&1 |
      grep -E '^#[0-9]+[[:space:]]+INITED' | tail -n1 || true)
    cov=$(echo "$inited" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || true)
    ft=$(echo "$inited" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || true)
  fi
  found=$(( $(find "$findings" -type f | wc -l) - before ))
  secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", b - a }')
  rate=$(awk -v n="${execs:-0}" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", n / (b - a) }')
  {
    echo "fuzz $t: $PER_TARGET worker(s), coverage ${cov:-?} edges, ${ft:-?} features," \
      "corpus $(find "$corpus" -type f | wc -l) inputs; log in $log"
    if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
      grep -E 'tazu[_a-z]*: |ERROR: |SUMMARY|runtime error' "$log" | head -n 10 || true
      find "$findings" -type f -newer "$start" | while read -r f; do
        echo "fuzz $t: replay with: $BUILD/tazu_fuzz_$t $f"
      done
      [ "$found" -eq 0 ] && found=1  # stopped without leaving an input
    fi
    echo "fuzz $t: ${execs:-0} executions in $secs s ($rate/s), $found findings"
  } >"$report"
  [ "$found" -eq 0 ]
}

failed=0
if [ "$PARALLEL" -eq 1 ]; then
  echo "fuzz: ${SECONDS_TO_RUN}s each for ${TARGETS[*]}, side by side, $PER_TARGET worker(s) each"
  pids=()
  for t in "${TARGETS[@]}"; do run "$t" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  for t in "${TARGETS[@]}"; do cat "$BUILD/fuzz-$t.report"; done
else
  echo "fuzz: ${SECONDS_TO_RUN}s each for ${TARGETS[*]}, one after another, $PER_TARGET worker(s) each"
  for t in "${TARGETS[@]}"; do
    run "$t" || failed=1
    cat "$BUILD/fuzz-$t.report"
  done
fi
exit $failed
