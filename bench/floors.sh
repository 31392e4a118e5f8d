#!/usr/bin/env bash
# The game against the floors under it, all in one run, in real X windows
# (Xvfb with openbox), so the next feature's cost shows at once:
#   at 1x (a 320x400 window) and at 2x fullscreen (F11 on a 640x800 screen)
#     game idle       in play, standing still
#     game turning    Left held: the view turned and redrawn every 40 ms
#     bare present    bench/bare_sdl.c drawing and presenting a whole new
#                     frame of that size 25 times a second
#     bare waking     bench/bare_sdl.c only waking every 40 ms
#   CPU in % of one core, summed over the threads from
#   /proc/PID/task/*/schedstat (the median of ROUNDS rounds of SECONDS each),
#   the busiest threads, resident memory and threads;
#   the start to the first frame (bench/first_frame.c, the median of
#   2 x ROUNDS starts: a start is a few tens of ms, and a loaded machine
#   stretches single ones);
#   the system calls a tick while idle at 1x (strace -c -f).
# Then the goals, as ratios: turning <= 2x bare present at 1x and <= 1x at
# 2x; idle <= 1.2x bare waking; resident memory <= bare waking's + 5 MB at
# each scale; first frame <= 50 ms; while idle at most one write and no
# poll a tick. The figures are printed, never asserted: a missed goal does
# not change the exit status.
# TAZU_BENCH_OTHER="DIR..." measures the games built there the same way in
# the same run (say, the build of an earlier commit), without goals.
# Usage: bench/floors.sh [BUILD_DIR] [SECONDS] [ROUNDS]   (defaults: build 4 5)
# Needs the check set of packages: scripts/deps.sh check
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
secs=${2:-4}
rounds=${3:-5}
read -r -a others <<<"${TAZU_BENCH_OTHER:-}"
for b in "$build" "${others[@]}"; do
  [[ -x "$b/tazu" ]] || { echo "floors: no game at $b/tazu (build it first: ./play or ./check)" >&2; exit 1; }
done
source "$root/scripts/xsession.sh"
x_have_tools cc pkg-config strace || exit 1
x_tmpdir
bare="$X_TMP/bare_sdl"
first="$X_TMP/first_frame"
# shellcheck disable=SC2046
cc -O2 -o "$bare" "$root/bench/bare_sdl.c" $(pkg-config --cflags --libs sdl2)
# shellcheck disable=SC2046
cc -O2 -o "$first" "$root/bench/first_frame.c" $(pkg-config --cflags --libs x11)

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# "TID NS NAME" for every thread of PID: its time on a CPU so far.
threads_ns() {
  local t ns rest
  for t in /proc/"$1"/task/*; do
    read -r ns rest <"$t/schedstat" 2>/dev/null || continue
    echo "${t##*/} $ns $(tr ' ' _ <"$t/comm" 2>/dev/null)"
  done
}

# measure PID KEY: ROUNDS rounds of SECONDS; sets R_cpu[KEY] (median %),
# R_top[KEY] (the busiest threads' medians), R_rss[KEY] (MB), R_thr[KEY].
declare -A R_cpu R_top R_rss R_thr
measure() {
  local pid=$1 key=$2 r a b t0 t1
  : >"$X_TMP/rounds"
  : >"$X_TMP/per-thread"
  for ((r = 0; r < rounds; r++)); do
    a=$(threads_ns "$pid")
    t0=$EPOCHREALTIME
    sleep "$secs"
    b=$(threads_ns "$pid")
    t1=$EPOCHREALTIME
    # Threads that came during the round count from nothing.
    awk -v el="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" -v r="$r" \
      -v per="$X_TMP/per-thread" '
      NR == FNR { before[$1] = $2; next }
      { d = $2 - ($1 in before ? before[$1] : 0); sum += d
        printf "%s %.3f\n", $3, 100 * d / (el * 1e9) >> per }
      END { printf "%.3f\n", 100 * sum / (el * 1e9) }' <(echo "$a") <(echo "$b") >>"$X_TMP/rounds"
  done
  R_cpu[$key]=$(median <"$X_TMP/rounds")
  R_top[$key]=$(awk '{ v[$1] = v[$1] " " $2 } END { for (n in v) print n, v[n] }' "$X_TMP/per-thread" |
    while read -r name vals; do
      echo "$name $(printf '%s\n' $vals | median)"
    done | sort -k2 -rn | head -n 3 | awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 }')
  R_rss[$key]=$(awk '$1 == "VmRSS:" { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
  R_thr[$key]=$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 | wc -l)
}

# syscalls PID: the system calls of every thread over SECONDS while idle,
# a tick's worth (25 ticks a second): sets S_write, S_poll, S_all.
syscalls() {
  local pid=$1 out="$X_TMP/strace" t0 t1 ticks
  strace -c -f -q -p "$pid" -o "$out" &
  local spid=$!
  sleep 0.5  # attached to every thread
  t0=$EPOCHREALTIME
  sleep "$secs"
  t1=$EPOCHREALTIME
  kill -INT "$spid"
  wait "$spid" 2>/dev/null || true
  ticks=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a + 0.5) * 25 }')
  read -r S_write S_poll S_all < <(awk -v t="$ticks" '
    # "% time, seconds, usecs/call, calls, [errors,] syscall"
    $1 ~ /^[0-9.]+$/ && NF >= 5 && $NF != "total" {
      n = $4 + 0; all += n
      if ($NF ~ /^(write|writev|pwrite64)$/) w += n
      if ($NF ~ /^(poll|ppoll|select|pselect6|epoll_wait|epoll_pwait)$/) p += n
    }
    END { printf "%.2f %.2f %.2f\n", w / t, p / t, all / t }' "$out")
  cp "$out" "$X_TMP/strace-$2.txt"
}

starts=$((2 * rounds))
startup() {  # startup GAME KEY: median of the starts to the first frame
  local times=() i t
  for ((i = 0; i < starts; i++)); do
    if t=$("$first" "$1" --scale 1); then times+=("$t"); fi
    sleep 0.3
  done
  R_first[$2]=$(printf '%s\n' "${times[@]}" | median)
  R_firsts[$2]="${times[*]}"
}
declare -A R_first R_firsts

game() {  # game GAME KEY SCALE [fullscreen]: idle and turning, KEY-idle and KEY-turning
  local g=$1 key=$2 scale=$3 full=${4:-} gpid wid
  "$g" --scale "$scale" >"$X_TMP/game.log" 2>&1 &
  gpid=$!
  X_PIDS+=("$gpid")
  wid=$(x_wait_window "$gpid") || { echo "floors: no window from $g" >&2; exit 1; }
  x_wait_caption "$wid" '^タズウ$' 10
  if [[ -n $full ]]; then
    xdotool key --window "$wid" F11
    sleep 1
  fi
  xdotool key space
  x_wait_caption "$wid" '^タズウ-' 10
  sleep 1.5
  echo "  $key: idle in play ..."
  measure "$gpid" "$key-idle"
  if [[ -z $full ]]; then
    echo "  $key: system calls while idle ..."
    syscalls "$gpid" "$key"
    S_writes[$key]=$S_write S_polls[$key]=$S_poll S_alls[$key]=$S_all
  fi
  echo "  $key: turning ..."
  xdotool keydown Left
  sleep 0.5
  measure "$gpid" "$key-turning"
  xdotool keyup Left
  sleep 0.3
  wmctrl -i -c "$wid"
  x_wait_exit "$gpid" 10 || true
}
declare -A S_writes S_polls S_alls

bare_rows() {  # bare_rows SCALE: bare-present-SCALE, bare-idle-SCALE
  local mode bpid bwid
  for mode in present idle; do
    "$bare" "$mode" "bare-sdl" "$1" >"$X_TMP/bare.log" 2>&1 &
    bpid=$!
    X_PIDS+=("$bpid")
    bwid=$(x_wait_window "$bpid") || { echo "floors: no bare window" >&2; exit 1; }
    sleep 1
    echo "  bare $mode at ${1}x ..."
    measure "$bpid" "bare-$mode-$1"
    if [[ $mode == idle && $1 == 1 ]]; then
      syscalls "$bpid" bare
      S_writes[bare]=$S_write S_polls[bare]=$S_poll S_alls[bare]=$S_all
    fi
    wmctrl -i -c "$bwid"
    x_wait_exit "$bpid" 10 || true
  done
}

games=("$build" "${others[@]}")
echo "floors: $rounds rounds of ${secs}s each; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "at 1x (1024x768 screen):"
x_start 1024x768x24
x_start_wm
for ((i = 0; i < ${#games[@]}; i++)); do
  game "${games[$i]}/tazu" "g$i-1x" 1
  startup "${games[$i]}/tazu" "g$i"
done
bare_rows 1
echo "at 2x fullscreen (640x800 screen):"
x_start 640x800x24
x_start_wm
for ((i = 0; i < ${#games[@]}; i++)); do game "${games[$i]}/tazu" "g$i-2x" 2 fullscreen; done
bare_rows 2

row() {  # row LABEL KEY
  printf '  %-34s %7s %7s %5s   %s\n' "$1" "${R_cpu[$2]}" "${R_rss[$2]}" "${R_thr[$2]}" "${R_top[$2]}"
}
echo
echo "CPU % of a core (median of $rounds x ${secs}s), RSS MB, threads, busiest threads (CPU %)"
for ((i = 0; i < ${#games[@]}; i++)); do
  name=game
  ((i == 0)) || name="other $i (${games[$i]})"
  for s in 1x 2x; do
    row "$name idle $s" "g$i-$s-idle"
    row "$name turning $s" "g$i-$s-turning"
  done
done
for s in 1 2; do
  row "bare presenting 25/s ${s}x" "bare-present-$s"
  row "bare waking every 40 ms ${s}x" "bare-idle-$s"
done
echo "First frame, ms (median of $starts starts; each start)"
for ((i = 0; i < ${#games[@]}; i++)); do
  printf '  %-34s %7s   (%s)\n' "${games[$i]}/tazu" "${R_first[g$i]}" "${R_firsts[g$i]}"
done
echo "System calls a tick, idle at 1x (strace -c -f; write, poll, all)"
for ((i = 0; i < ${#games[@]}; i++)); do
  printf '  %-34s %7s %7s %7s\n' "${games[$i]}/tazu" "${S_writes[g$i-1x]}" "${S_polls[g$i-1x]}" "${S_alls[g$i-1x]}"
done
printf '  %-34s %7s %7s %7s\n' "bare waking every 40 ms" "${S_writes[bare]}" "${S_polls[bare]}" "${S_alls[bare]}"
echo "  (the game's strace summary: $X_TMP/strace-g0-1x.txt, kept with X_KEEP=1)"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
goal() {  # goal LABEL VALUE LIMIT-TEXT CONDITION
  local v
  if awk "BEGIN { exit !($4) }"; then v="holds"; else v="MISSED"; fi
  printf '  %-42s %8s   %-14s %s\n' "$1" "$2" "$3" "$v"
}
echo "Goals"
goal "turning / bare presenting, 1x" "$(ratio "${R_cpu[g0-1x-turning]}" "${R_cpu[bare-present-1]}")x" "<= 2x" \
  "${R_cpu[g0-1x-turning]} <= 2 * ${R_cpu[bare-present-1]}"
goal "turning / bare presenting, 2x fullscreen" "$(ratio "${R_cpu[g0-2x-turning]}" "${R_cpu[bare-present-2]}")x" "<= 1x" \
  "${R_cpu[g0-2x-turning]} <= ${R_cpu[bare-present-2]}"
for s in 1 2; do
  goal "idle / bare waking, ${s}x" "$(ratio "${R_cpu[g0-${s}x-idle]}" "${R_cpu[bare-idle-$s]}")x" "<= 1.2x" \
    "${R_cpu[g0-${s}x-idle]} <= 1.2 * ${R_cpu[bare-idle-$s]}"
done
for s in 1 2; do
  rss=$(awk -v a="${R_rss[g0-${s}x-idle]}" -v b="${R_rss[g0-${s}x-turning]}" 'BEGIN { print (a > b ? a : b) }')
  goal "RSS - bare waking's, ${s}x" "$(awk -v a="$rss" -v b="${R_rss[bare-idle-$s]}" 'BEGIN { printf "%+.1f", a - b }') MB" \
    "<= +5 MB" "$rss <= ${R_rss[bare-idle-$s]} + 5"
done
goal "first frame (median of $starts)" "${R_first[g0]} ms" "<= 50 ms" "${R_first[g0]} <= 50"
goal "writes a tick, idle" "${S_writes[g0-1x]}" "<= 1" "${S_writes[g0-1x]} <= 1"
# A look for new pads once a second polls SDL's two device monitors: a
# tick itself polls nothing when there are fewer than one a tick.
goal "polls a tick, idle" "${S_polls[g0-1x]}" "none a tick" "${S_polls[g0-1x]} < 0.5"
