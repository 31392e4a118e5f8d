#!/usr/bin/env bash
# CPU use of the real game in a real X window (Xvfb with openbox), next to
# that of a bare SDL2 program that presents a 320x400 window 25 times a
# second (bench/bare_sdl.c), measured in the same run:
#   game idle     in play, standing still, for SECONDS (default 10)
#   game moving   a held Left key, the view turning and redrawing on every
#                 40 ms frame (a held Up stops at the first wall), SECONDS
#   bare SDL      the bare program for SECONDS
# Aims: idle under 1% of a core; moving within 1.5x of the bare program.
# Usage: bench/cpu.sh [BUILD_DIR] [SECONDS]   (BUILD_DIR defaults to build)
# Needs the check set of packages: scripts/deps.sh check
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
secs=${2:-10}
game="$build/tazu"
[[ -x "$game" ]] || { echo "cpu: no game at $game (build it first: ./play or ./check)" >&2; exit 1; }
source "$root/scripts/xsession.sh"
x_have_tools cc pkg-config || exit 1
x_tmpdir

bare="$X_TMP/bare_sdl"
# shellcheck disable=SC2046
cc -O2 -o "$bare" "$root/bench/bare_sdl.c" $(pkg-config --cflags --libs sdl2)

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

measure() {  # measure PID: percent of one core over $secs seconds
  local a b t0 t1
  a=$(cpu_ticks "$1")
  t0=$(date +%s%N)
  sleep "$secs"
  b=$(cpu_ticks "$1")
  t1=$(date +%s%N)
  awk -v d=$((b - a)) -v hz="$hz" -v ns=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * d / hz / (ns / 1e9) }'
}

"$game" >"$X_TMP/game.log" 2>&1 &
gpid=$!
X_PIDS+=("$gpid")
wid=$(x_wait_window "$gpid") || { echo "cpu: no game window" >&2; exit 1; }
x_wait_caption "$wid" '^タズウ$' 10
sleep 0.5
xdotool key space
x_wait_caption "$wid" '^タズウ-' 10
sleep 1.5
echo "measuring the game standing still for ${secs}s ..."
idle=$(measure "$gpid")
echo "measuring the game turning (Left held) for ${secs}s ..."
xdotool keydown Left
sleep 0.5
moving=$(measure "$gpid")
xdotool keyup Left
sleep 0.3
wmctrl -i -c "$wid"
x_wait_exit "$gpid" 10 || true

"$bare" "bare-sdl" >"$X_TMP/bare.log" 2>&1 &
bpid=$!
X_PIDS+=("$bpid")
bwid=$(x_wait_window "$bpid") || { echo "cpu: no bare window" >&2; exit 1; }
sleep 1
echo "measuring the bare SDL program for ${secs}s ..."
baseline=$(measure "$bpid")
wmctrl -i -c "$bwid"
x_wait_exit "$bpid" 10 || true

ratio=$(awk -v m="$moving" -v b="$baseline" 'BEGIN { if (b > 0) printf "%.2f", m / b; else print "inf" }')
verdict() { if awk -v c="$1" 'BEGIN { exit !(c) }'; then echo "met"; else echo "MISSED"; fi; }
echo
echo "CPU use, % of one core (${secs} s each, $(nproc) cores, Xvfb)"
printf '  %-34s %7s%%   aim < 1%%: %s\n' "game idle in play" "$idle" "$(verdict "$idle < 1")"
printf '  %-34s %7s%%\n' "game turning, redrawing 25/s" "$moving"
printf '  %-34s %7s%%\n' "bare SDL2, presenting 25/s" "$baseline"
printf '  %-34s %7sx    aim <= 1.5x: %s\n' "game turning / bare SDL2" "$ratio" "$(verdict "$moving <= 1.5 * $baseline")"
