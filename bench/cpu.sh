#!/usr/bin/env bash
# What the real game costs a desktop, in a real X window (Xvfb with openbox),
# next to the floor under it, all measured in the same run:
#   game idle      in play, standing still, for SECONDS (default 10)
#   game turning   a held Left key, the view turning and redrawn on every
#                  40 ms frame (a held Up stops at the first wall), SECONDS
#   bare present   bench/bare_sdl.c presenting a whole new 320x400 frame
#                  25 times a second the cheapest way SDL2 has on X11
#   bare idle      bench/bare_sdl.c with its window open, only waking every
#                  40 ms
# For each: CPU in % of one core, resident memory and threads. Then the
# game's start-up time to its first frame (bench/first_frame.c, the median
# of 5 starts). Aims: turning <= 2x bare present, idle <= 3x bare idle,
# resident memory <= 25 MB. The figures are printed, never asserted; a
# missed aim does not change the exit status.
# With OTHER_BUILD_DIR the game built there is measured the same way, in the
# same run (say, the build of an earlier commit), without aims.
# Usage: bench/cpu.sh [BUILD_DIR] [SECONDS] [OTHER_BUILD_DIR]
#        (BUILD_DIR defaults to build)
# Needs the check set of packages: scripts/deps.sh check
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
secs=${2:-10}
other=${3:-}
for b in "$build" $other; do
  [[ -x "$b/tazu" ]] || { echo "cpu: no game at $b/tazu (build it first: ./play or ./check)" >&2; exit 1; }
done
source "$root/scripts/xsession.sh"
x_have_tools cc pkg-config || exit 1
x_tmpdir

bare="$X_TMP/bare_sdl"
first="$X_TMP/first_frame"
# shellcheck disable=SC2046
cc -O2 -o "$bare" "$root/bench/bare_sdl.c" $(pkg-config --cflags --libs sdl2)
# shellcheck disable=SC2046
cc -O2 -o "$first" "$root/bench/first_frame.c" $(pkg-config --cflags --libs x11)

x_start
x_start_wm
hz=$(getconf CLK_TCK)

cpu_ticks() {  # utime + stime of a process, in clock ticks
  local st
  st=$(cat "/proc/$1/stat")
  st=${st##*) }
  # After the command name: field 3 is the state; utime and stime are
  # fields 14 and 15 of the whole line, 12 and 13 here.
  set -- $st
  echo $(( ${12} + ${13} ))
}

status_field() {  # status_field PID NAME: a number from /proc/PID/status
  awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"
}

# measure PID LABEL: prints "CPU RSS" over $secs seconds (memory at the
# end) and adds the row to $measure_rows (it runs in a subshell).
measure_rows="$X_TMP/rows"
: >"$measure_rows"
measure() {
  local a b t0 t1 cpu rss threads
  a=$(cpu_ticks "$1")
  t0=$(date +%s%N)
  sleep "$secs"
  b=$(cpu_ticks "$1")
  t1=$(date +%s%N)
  cpu=$(awk -v d=$((b - a)) -v hz="$hz" -v ns=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * d / hz / (ns / 1e9) }')
  rss=$(awk -v k="$(status_field "$1" VmRSS)" 'BEGIN { printf "%.1f", k / 1024 }')
  threads=$(status_field "$1" Threads)
  printf '  %-40s %7s %8s %8s\n' "$2" "$cpu" "$rss" "$threads" >>"$measure_rows"
  echo "$cpu $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

startups=()
startup() {  # startup GAME LABEL: median of 5 starts to the first frame
  local times=() i t
  for ((i = 0; i < 5; i++)); do
    if t=$("$first" "$1"); then times+=("$t"); else echo "cpu: a start of $1 showed no frame" >&2; fi
    sleep 0.3
  done
  [[ ${#times[@]} -gt 0 ]] || times=(none)
  startups+=("$(printf '  %-40s %7s ms   (%s)' "$2" "$(printf '%s\n' "${times[@]}" | median)" "${times[*]}")")
}

game_rows() {  # game_rows GAME LABEL: sets idle, turning, game_rss
  local game=$1 label=$2 gpid wid r
  echo "starting $game ..."
  startup "$game" "$label"
  "$game" >"$X_TMP/game.log" 2>&1 &
  gpid=$!
  X_PIDS+=("$gpid")
  wid=$(x_wait_window "$gpid") || { echo "cpu: no game window" >&2; exit 1; }
  x_wait_caption "$wid" '^タズウ$' 10
  sleep 0.5
  xdotool key space
  x_wait_caption "$wid" '^タズウ-' 10
  sleep 1.5
  echo "measuring it standing still for ${secs}s ..."
  r=$(measure "$gpid" "$label idle in play")
  idle=${r% *}
  game_rss=${r#* }
  echo "measuring it turning (Left held) for ${secs}s ..."
  xdotool keydown Left
  sleep 0.5
  r=$(measure "$gpid" "$label turning, redrawn 25/s")
  turning=${r% *}
  game_rss=$(awk -v a="$game_rss" -v b="${r#* }" 'BEGIN { print (a > b ? a : b) }')
  xdotool keyup Left
  sleep 0.3
  wmctrl -i -c "$wid"
  x_wait_exit "$gpid" 10 || true
}

bare_row() {  # bare_row MODE LABEL: sets cpu
  local bpid bwid r
  "$bare" "$1" "bare-sdl" >"$X_TMP/bare.log" 2>&1 &
  bpid=$!
  X_PIDS+=("$bpid")
  bwid=$(x_wait_window "$bpid") || { echo "cpu: no bare window" >&2; exit 1; }
  sleep 1
  echo "measuring $2 for ${secs}s ..."
  r=$(measure "$bpid" "$2")
  cpu=${r% *}
  wmctrl -i -c "$bwid"
  x_wait_exit "$bpid" 10 || true
}

if [[ -n "$other" ]]; then
  game_rows "$other/tazu" "other game"
fi
game_rows "$build/tazu" "game"
bare_row present "bare SDL2 presenting 25/s"
bare_present=$cpu
bare_row idle "bare SDL2 waking every 40 ms"
bare_idle=$cpu

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
verdict() { if awk "BEGIN { exit !($1) }"; then echo "aim holds"; else echo "aim missed"; fi; }

echo
echo "Under Xvfb, ${secs} s each, $(nproc) cores${other:+; other: $other/tazu}"
printf '  %-40s %7s %8s %8s\n' "program" "CPU %" "RSS MB" "threads"
cat "$measure_rows"
echo "Start-up to the first frame (median of 5; each start)"
printf '%s\n' "${startups[@]}"
echo "Aims"
printf '  %-40s %7sx   <= 2x: %s\n' "game turning / bare presenting" \
  "$(ratio "$turning" "$bare_present")" "$(verdict "$turning <= 2 * $bare_present")"
printf '  %-40s %7sx   <= 3x: %s\n' "game idle / bare waking" \
  "$(ratio "$idle" "$bare_idle")" "$(verdict "$idle <= 3 * $bare_idle")"
printf '  %-40s %7s MB  <= 25 MB: %s\n' "game resident memory (larger of the two)" \
  "$game_rss" "$(verdict "$game_rss <= 25")"
