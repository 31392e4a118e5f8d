#!/usr/bin/env bash
# The game against the floors under it, all in one run, in real X windows
# (Xvfb with openbox), so the next feature's cost shows at once:
#   at 1x (a 320x400 window) and at 2x fullscreen (F11 on a 640x800 screen)
#     game idle       in play, standing still
#     game turning    Left held: the view turned and redrawn every 40 ms
#     bare present    bench/bare_sdl.c drawing and presenting a whole new
#                     frame of that size 25 times a second
#     bare waking     bench/bare_sdl.c only waking every 40 ms
#     bare, Left held bench/bare_sdl.c presenting with Left held, its
#                     auto-repeats taken at its ticks as the game takes
#                     them: shown beside the goals, not in them
#   all at once, in copies, each on a virtual screen of its own, so that
#   each game and its floor meet the same load over the same seconds;
#   CPU in % of one core, summed over the threads from
#   /proc/PID/task/*/schedstat (the median of ROUNDS rounds of SECONDS each),
#   the busiest threads, resident memory and threads, and the same for
#   the X server under each game turning and each bare presenter (the
#   game's picture is scaled by the server);
#   the start to the first frame (bench/first_frame.c, the median of
#   2 x ROUNDS starts: a start is a few tens of ms, and a loaded machine
#   stretches single ones);
#   the system calls a tick while idle at 1x (strace -c -f).
# Then the goals, as ratios (for CPU the median of each round's game over
# its floor): turning <= 2x bare present at 1x and <= 1x at 2x; idle <=
# 1.2x bare waking; resident memory <= bare waking's + 5 MB at
# each scale; first frame <= 50 ms; while idle at most one write and no
# poll a tick. The figures are printed, never asserted: a missed goal does
# not change the exit status.
# TAZU_BENCH_OTHER="DIR..." measures the games built there the same way at
# the same time (say, the build of an earlier commit), without goals.
# TAZU_BENCH_COPIES=N runs N copies of each (default 3), a round's figure
# the mean over them.
# Usage: bench/floors.sh [BUILD_DIR] [SECONDS] [ROUNDS]   (defaults: build 4 5)
# Needs the check set of packages: scripts/deps.sh check
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
secs=${2:-4}
rounds=${3:-5}
copies=${TAZU_BENCH_COPIES:-3}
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

# measure KEY=PID[,PID...]...: ROUNDS rounds of SECONDS, every PID sampled
# over the same seconds, so that a load that comes and goes meets them
# alike; a key's figure for a round is the mean over its copies (PIDs).
# Sets R_cpu[KEY] (median %), R_rounds[KEY] (each round's %), R_top[KEY]
# (the busiest threads' medians), R_rss[KEY] (MB, the copies' mean),
# R_thr[KEY].
declare -A R_cpu R_rounds R_top R_rss R_thr
measure() {
  local pair key pid r t0 t1 el n
  local -a keys=() lists=()
  for pair in "$@"; do
    keys+=("${pair%%=*}") lists+=("${pair#*=}")
    : >"$X_TMP/rounds-${pair%%=*}"
    : >"$X_TMP/per-thread-${pair%%=*}"
  done
  group_ns() { local p; for p in ${1//,/ }; do threads_ns "$p"; done; }
  for ((r = 0; r < rounds; r++)); do
    for i in "${!lists[@]}"; do group_ns "${lists[$i]}" >"$X_TMP/before-$i"; done
    t0=$EPOCHREALTIME
    sleep "$secs"
    for i in "${!lists[@]}"; do group_ns "${lists[$i]}" >"$X_TMP/after-$i"; done
    t1=$EPOCHREALTIME
    el=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    for i in "${!lists[@]}"; do
      key=${keys[$i]}
      n=$(tr ',' '\n' <<<"${lists[$i]}" | wc -l)
      # Threads that came during the round count from nothing.
      awk -v el="$el" -v n="$n" -v per="$X_TMP/per-thread-$key" '
        NR == FNR { before[$1] = $2; next }
        { d = $2 - ($1 in before ? before[$1] : 0); sum += d; t[$3] += d }
        END { for (name in t) printf "%s %.3f\n", name, 100 * t[name] / n / (el * 1e9) >> per
              printf "%.3f\n", 100 * sum / n / (el * 1e9) }' "$X_TMP/before-$i" "$X_TMP/after-$i" \
        >>"$X_TMP/rounds-$key"
    done
  done
  for i in "${!lists[@]}"; do
    key=${keys[$i]}
    R_cpu[$key]=$(median <"$X_TMP/rounds-$key")
    R_rounds[$key]=$(tr '\n' ' ' <"$X_TMP/rounds-$key")
    R_top[$key]=$(awk '{ v[$1] = v[$1] " " $2 } END { for (n in v) print n, v[n] }' "$X_TMP/per-thread-$key" |
      while read -r name vals; do
        echo "$name $(printf '%s\n' $vals | median)"
      done | sort -k2 -rn | head -n 3 | awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 }')
    R_rss[$key]=$(for pid in ${lists[$i]//,/ }; do awk '$1 == "VmRSS:" { print $2 / 1024 }' "/proc/$pid/status"; done |
      awk '{ s += $1 } END { printf "%.1f", s / NR }')
    pid=${lists[$i]%%,*}
    R_thr[$key]=$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 | wc -l)
  done
}

# The median over the rounds of KEY's CPU over OTHER's in the same round.
paired_ratio() {
  paste -d' ' <(tr ' ' '\n' <<<"${R_rounds[$1]}" | sed '/^$/d') \
    <(tr ' ' '\n' <<<"${R_rounds[$2]}" | sed '/^$/d') |
    awk '$2 > 0 { printf "%.3f\n", $1 / $2 }' | median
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
declare -A R_first R_firsts

# start_bare MODE SCALE LOG: the bare program on this screen; BARE_PID once
# its window shows. Now and then SDL waits for ever for its window to be
# mapped; that one is ended and started again.
start_bare() {
  local try pid end
  for ((try = 0; try < 3; try++)); do
    "$bare" "$1" "bare-sdl" "$2" >"$3" 2>&1 &
    pid=$!
    X_PIDS+=("$pid")
    end=$((SECONDS + 10))
    while ((SECONDS < end)); do
      if [[ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)" ]]; then
        BARE_PID=$pid
        return 0
      fi
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  return 1
}

# scale_run SCALE WxHxD [fullscreen]: COPIES of every game and of both bare
# programs at once, each on a screen of its own; idle in play is measured
# beside the bare waker, then turning (Left held) beside the bare presenter.
# Copies, because a process keeps whatever core and wakeups it starts with:
# three identical bare wakers measured 0.23 to 0.29% side by side.
declare -A S_writes S_polls S_alls
scale_run() {
  local scale=$1 screen=$2 full=${3:-} i c m d pid wid mode
  local -a gpids=() gwids=() gdisplays=() ggroup=() bgroup=() xgroup=()
  local xbare=""
  local own=${#X_PIDS[@]}  # X_PIDS from here on are this run's
  # In turns, copy by copy: where a process lands depends on when it
  # starts; with each game's copies started together, one build measured
  # 8% over another with the same code at 2x.
  bgroup=("" "" "")
  local -a kdisplays=()  # the screens of the bare programs given Left too
  for ((c = 0; c < copies; c++)); do
    for ((i = 0; i < ${#games[@]}; i++)); do
      x_start "$screen"
      # The X server's own share: with the game it scales the picture.
      xgroup[i]="${xgroup[i]:-}${xgroup[i]:+,}${X_PIDS[-1]}"
      x_start_wm
      "${games[$i]}/tazu" --scale "$scale" >"$X_TMP/game-$i-$c.log" 2>&1 &
      pid=$!
      X_PIDS+=("$pid")
      wid=$(x_wait_window "$pid") || { echo "floors: no window from ${games[$i]}/tazu" >&2; exit 1; }
      x_wait_caption "$wid" '^タズウ$' 10
      if [[ -n $full ]]; then
        xdotool key --window "$wid" F11
        sleep 1
      fi
      xdotool key space
      x_wait_caption "$wid" '^タズウ-' 10
      gpids+=("$pid") gwids+=("$wid") gdisplays+=("$DISPLAY")
      ggroup[i]="${ggroup[i]:-}${ggroup[i]:+,}$pid"
    done
    for mode in idle present ticked; do
      m=$(case $mode in idle) echo 0 ;; present) echo 1 ;; *) echo 2 ;; esac)
      x_start "$screen"
      [[ $mode != present ]] || xbare+="${xbare:+,}${X_PIDS[-1]}"
      x_start_wm
      start_bare "$mode" "$scale" "$X_TMP/bare-$mode-$c.log" ||
        { echo "floors: no bare window" >&2; exit 1; }
      bgroup[m]+="${bgroup[m]:+,}$BARE_PID"
      [[ $mode != ticked ]] || kdisplays+=("$DISPLAY")
    done
  done
  sleep 1.5
  local -a groups=()
  for ((i = 0; i < ${#games[@]}; i++)); do groups+=("g$i-${scale}x-idle=${ggroup[i]}"); done
  echo "  ${scale}x: idle in play, beside the bare waker ..."
  measure "${groups[@]}" "bare-idle-$scale=${bgroup[0]}"
  if [[ -z $full ]]; then
    echo "  ${scale}x: system calls while idle ..."
    for ((i = 0; i < ${#games[@]}; i++)); do
      syscalls "${ggroup[i]%%,*}" "g$i-${scale}x"
      S_writes[g$i-${scale}x]=$S_write S_polls[g$i-${scale}x]=$S_poll S_alls[g$i-${scale}x]=$S_all
    done
    syscalls "${bgroup[0]%%,*}" bare
    S_writes[bare]=$S_write S_polls[bare]=$S_poll S_alls[bare]=$S_all
  fi
  for d in "${gdisplays[@]}" "${kdisplays[@]}"; do DISPLAY=$d xdotool keydown Left; done
  sleep 0.5
  groups=()
  for ((i = 0; i < ${#games[@]}; i++)); do
    groups+=("g$i-${scale}x-turning=${ggroup[i]}" "x$i-${scale}x-turning=${xgroup[i]}")
  done
  echo "  ${scale}x: turning, beside the bare presenter ..."
  measure "${groups[@]}" "bare-present-$scale=${bgroup[1]}" "bare-ticked-$scale=${bgroup[2]}" \
    "x-bare-present-$scale=$xbare"
  for d in "${kdisplays[@]}"; do DISPLAY=$d xdotool keyup Left; done
  for i in "${!gpids[@]}"; do
    DISPLAY=${gdisplays[$i]} xdotool keyup Left
    DISPLAY=${gdisplays[$i]} wmctrl -i -c "${gwids[$i]}"
  done
  for pid in "${gpids[@]}"; do x_wait_exit "$pid" 10 || true; done
  local -a bare_pids
  IFS=', ' read -r -a bare_pids <<<"${bgroup[*]}"
  for pid in "${bare_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    x_wait_exit "$pid" 10 || true
  done
  # Its screens and window managers go too: what comes next meets none.
  for pid in "${X_PIDS[@]:own}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${X_PIDS[@]:own}"; do wait "$pid" 2>/dev/null || true; done
  X_PIDS=("${X_PIDS[@]:0:own}")
}

games=("$build" "${others[@]}")
echo "floors: $rounds rounds of ${secs}s each, $copies copies of each program; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "at 1x (1024x768 screens):"
scale_run 1 1024x768x24
echo "  first frames ..."
x_start 1024x768x24
x_start_wm
# The games' starts in turn, so that each meets the same load.
for ((n = 0; n < starts; n++)); do
  for ((i = 0; i < ${#games[@]}; i++)); do
    if t=$("$first" "${games[$i]}/tazu" --scale 1); then echo "$t" >>"$X_TMP/first-$i"; fi
    sleep 0.3
  done
done
for ((i = 0; i < ${#games[@]}; i++)); do
  R_first[g$i]=$(median <"$X_TMP/first-$i")
  R_firsts[g$i]=$(tr '\n' ' ' <"$X_TMP/first-$i" | sed 's/ $//')
done
echo "at 2x fullscreen (640x800 screens):"
scale_run 2 640x800x24 fullscreen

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
    row "  its X server, turning $s" "x$i-$s-turning"
  done
done
for s in 1 2; do
  row "bare presenting 25/s ${s}x" "bare-present-$s"
  row "  its X server, ${s}x" "x-bare-present-$s"
  row "bare presenting, Left held ${s}x" "bare-ticked-$s"
  row "bare waking every 40 ms ${s}x" "bare-idle-$s"
done
echo "Each round's CPU beside its floor's in the same seconds (turning / bare presenting; idle / bare waking)"
for ((i = 0; i < ${#games[@]}; i++)); do
  for s in 1 2; do
    printf '  %-34s turning %5sx (%s)   idle %5sx (%s)\n' "${games[$i]}/tazu ${s}x" \
      "$(paired_ratio "g$i-${s}x-turning" "bare-present-$s")" "${R_rounds[g$i-${s}x-turning]% }" \
      "$(paired_ratio "g$i-${s}x-idle" "bare-idle-$s")" "${R_rounds[g$i-${s}x-idle]% }"
  done
done
for ((i = 0; i < ${#games[@]}; i++)); do
  for s in 1 2; do
    printf '  %-34s turning / bare presenting with Left held %5sx\n' "${games[$i]}/tazu ${s}x" \
      "$(paired_ratio "g$i-${s}x-turning" "bare-ticked-$s")"
  done
done
for s in 1 2; do
  printf '  %-34s %s\n' "bare presenting ${s}x, each round" "${R_rounds[bare-present-$s]% }"
  printf '  %-34s %s\n' "bare waking ${s}x, each round" "${R_rounds[bare-idle-$s]% }"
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

goal() {  # goal LABEL VALUE LIMIT-TEXT CONDITION
  local v
  if awk "BEGIN { exit !($4) }"; then v="holds"; else v="MISSED"; fi
  printf '  %-42s %8s   %-14s %s\n' "$1" "$2" "$3" "$v"
}
echo "Goals"
# The CPU goals are the median of each round's ratio: the game and its
# floor were measured over the same seconds.
for s in 1 2; do
  limit=2
  ((s == 1)) || limit=1
  r=$(paired_ratio "g0-${s}x-turning" "bare-present-$s")
  label="turning / bare presenting, ${s}x"
  ((s == 1)) || label="$label fullscreen"
  goal "$label" "$(printf '%.2f' "$r")x" "<= ${limit}x" "$r <= $limit"
done
for s in 1 2; do
  r=$(paired_ratio "g0-${s}x-idle" "bare-idle-$s")
  goal "idle / bare waking, ${s}x" "$(printf '%.2f' "$r")x" "<= 1.2x" "$r <= 1.2"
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
