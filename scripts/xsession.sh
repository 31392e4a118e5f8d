# Helpers for tests and benchmarks that run the game in a real X window.
# Source this file from bash; it defines functions and changes no options.
#
#   x_launch GAME [WxHxD [ARG...]]  what most tests start with: a session
#                       (x_session) and the game in it (x_game)
#   x_session [WxHxD]   Xvfb and openbox, or exit 77 (skip) without them
#   x_game [--log FILE] [--append] GAME [ARG...]  the game in the session,
#                       its output in FILE ($X_TMP/game.log); sets gpid, wid
#   x_tmpdir            a temporary folder, X_TMP, with a home of its own
#                       (HOME and the XDG folders point into it)
#   x_fail NAME MESSAGE  the test's failure: logs and screenshots kept, exit 1
#   x_ok MESSAGE        one "ok:" line
#   x_have_tools        whether Xvfb, xdotool, xwininfo and the rest are there
#   x_expect_exit_zero PID WHAT  the game ends with status 0 once WHAT
#                       closed it
#   x_start [WxHxD]     start Xvfb on a free display (Xvfb picks it) and
#                       export DISPLAY; stops with the script's EXIT trap;
#                       X_XVFB_ARGS adds to its arguments
#   x_start_wm          start openbox on that display and wait until it runs
#   x_first_start       the temporary home as a new player's: no settings file
#   x_wait_window PID   print the id of the first visible window of process
#                       PID, once it has one; says why on stderr when the
#                       process ends without one
#   x_caption WID       the window's title (UTF-8)
#   x_wait_caption WID REGEX [SECONDS]   wait until the title matches
#   x_shot WID FILE     a PNG of the window's client area
#   x_count FILE X Y W H R G B   how many pixels of colour (R,G,B) lie in
#                       the rectangle of the PNG
#   x_hold KEY SECONDS  press KEY, keep it down, release it
#   x_close WID         ask the window manager to close the window
#   x_wait_exit PID [SECONDS]  wait for PID (a child of this shell; do not
#                       call it in $(...)) to end; sets X_STATUS to its exit
#                       status, or 124 when it did not end in time and was
#                       killed
#   x_wait_picture WID FILE WANT X Y W H  screenshots of the window into FILE
#                       until the rectangle is the PNG WANT's, pixel for
#                       pixel; sets X_DIFF to the pixels that still differ
#
# Each wait ends as soon as what it waits for is there: a loaded machine
# only makes it take longer. The seconds a wait is given are what an idle
# machine needs; none gives up before X_WAIT_LIMIT seconds (default 60), so
# a hung game still fails a test instead of hanging it.
X_WAIT_LIMIT=${X_WAIT_LIMIT:-60}
x_limit() {  # x_limit SECONDS: the seconds a wait may take
  echo $(($1 > X_WAIT_LIMIT ? $1 : X_WAIT_LIMIT))
}

X_TMP=""
X_PIDS=()

x_cleanup() {
  local p
  for ((i = ${#X_PIDS[@]} - 1; i >= 0; i--)); do
    p=${X_PIDS[$i]}
    kill "$p" 2>/dev/null || true
  done
  for p in "${X_PIDS[@]}"; do
    wait "$p" 2>/dev/null || true
  done
  X_PIDS=()
  if [[ -n "$X_TMP" && -d "$X_TMP" && -z "${X_KEEP:-}" ]]; then rm -rf "$X_TMP"; fi
}

# The temporary folder, and a home in it: the game keeps its settings,
# bests and recordings there, never in the player's own.
x_first_start() { rm -f "$XDG_CONFIG_HOME/tazu/tazu.conf"; }
x_tmpdir() {
  if [[ -z "$X_TMP" ]]; then
    X_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tazu-x.XXXXXX")
    trap x_cleanup EXIT
    mkdir -p "$X_TMP/home"
    export HOME="$X_TMP/home" XDG_CONFIG_HOME="$X_TMP/home/.config" \
      XDG_DATA_HOME="$X_TMP/home/.local/share" XDG_STATE_HOME="$X_TMP/home/.local/state" \
      XDG_CACHE_HOME="$X_TMP/home/.cache"
    # A settings file of defaults: without one the game would be at its
    # first start, which opens the help card (x_first_start undoes this).
    mkdir -p "$XDG_CONFIG_HOME/tazu"
    printf '# the defaults\n' >"$XDG_CONFIG_HOME/tazu/tazu.conf"
  fi
}

# x_fail DIR MESSAGE: a shell test's failure: the message, the screenshots,
# logs and recordings kept in $build/test-output/DIR, the game's output,
# exit status 1. Tests define fail() through it.
x_fail() {
  local keep="$build/test-output/$1"
  shift
  echo "FAIL: $*" >&2
  if [[ -n "$X_TMP" ]]; then
    mkdir -p "$keep"
    cp "$X_TMP"/*.png "$X_TMP"/*.log "$X_TMP"/*.tazu "$keep/" 2>/dev/null || true
    echo "screenshots and logs: $keep/" >&2
    [[ -s "$X_TMP/game.log" ]] && { echo "game output:" >&2; cat "$X_TMP/game.log" >&2; }
  fi
  exit 1
}
x_ok() { echo "ok: $*"; }

x_have_tools() {
  local t
  for t in Xvfb xdotool xwininfo xmessage import convert openbox wmctrl "$@"; do
    command -v "$t" >/dev/null 2>&1 || { echo "missing tool: $t" >&2; return 1; }
  done
}

x_start() {
  local screen=${1:-1024x768x24}
  x_tmpdir
  local fdfile="$X_TMP/display" try xpid n i end
  # -displayfd: Xvfb chooses a free display number and writes it, so runs
  # in parallel never collide. A server that dies before it answers (two
  # starting at once can reach for one number) is started again, and only
  # our own server's answer counts.
  for ((try = 0; try < 3; try++)); do
    : >"$fdfile"
    # shellcheck disable=SC2086
    Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp -noreset ${X_XVFB_ARGS:-} 9>"$fdfile" \
      >>"$X_TMP/xvfb.log" 2>&1 &
    xpid=$!
    X_PIDS+=("$xpid")
    end=$((SECONDS + $(x_limit 20)))
    n=""
    while kill -0 "$xpid" 2>/dev/null && ((SECONDS < end)); do
      if grep -q '[0-9]' "$fdfile" 2>/dev/null; then
        n=$(tr -dc '0-9' <"$fdfile")
        break
      fi
      sleep 0.1
    done
    [[ -n "$n" ]] || continue
    export DISPLAY=":$n"
    unset WAYLAND_DISPLAY
    # Ours is the one of the size asked for: a client can reach another
    # test's server through a socket name that server still holds.
    for ((i = 0; i < 100; i++)); do
      kill -0 "$xpid" 2>/dev/null || break
      if [[ "$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2; exit }')" == "${screen%x*}" ]]; then
        kill -0 "$xpid" 2>/dev/null && return 0
      fi
      sleep 0.1
    done
    kill "$xpid" 2>/dev/null
  done
  echo "Xvfb did not start:" >&2
  cat "$X_TMP/xvfb.log" >&2
  return 1
}

x_start_wm() {
  x_tmpdir
  openbox --sm-disable >"$X_TMP/openbox.log" 2>&1 &
  X_PIDS+=($!)
  local i probe end
  for ((i = 0; i < 100; i++)); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ((i == 100)); then
    echo "openbox did not start:" >&2
    cat "$X_TMP/openbox.log" >&2
    return 1
  fi
  # Openbox names itself before it takes its first window, and a window
  # mapped in between (one start in about fifteen, under load) is never
  # managed: its program waits for ever to be shown. So a probe window
  # first, another if openbox lets that one go, until one is managed.
  end=$((SECONDS + $(x_limit 20)))
  while ((SECONDS < end)); do
    xmessage -title tazu-wm-probe probe >/dev/null 2>&1 &
    probe=$!
    for ((i = 0; i < 20; i++)); do
      wmctrl -l 2>/dev/null | grep -q tazu-wm-probe && break
      sleep 0.1
    done
    kill "$probe" 2>/dev/null || :
    wait "$probe" 2>/dev/null || :
    if ((i < 20)); then return 0; fi
  done
  echo "openbox manages no window" >&2
  return 1
}

# x_where PID: where a process that should have shown something stands:
# its threads' states and waits, their stacks where gdb can attach, and the
# windows the X server holds. For the logs of a test that timed out.
x_where() {
  local pid=$1 t
  for t in /proc/"$pid"/task/*; do
    echo "  thread ${t##*/}: $(awk '{ print $3 }' "$t/stat" 2>/dev/null) in $(cat "$t/wchan" 2>/dev/null)"
  done
  if command -v gdb >/dev/null 2>&1; then
    timeout 30 gdb -q -batch -p "$pid" -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(Thread|#)' | sed 's/^/  /'
  fi
  xwininfo -root -tree 2>/dev/null | sed -n '1,40s/^/  /p'
}

x_wait_window() {
  local pid=$1 w end=$((SECONDS + $(x_limit 20)))
  while :; do
    w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
    if [[ -z "$w" ]]; then
      w=$(xdotool search --onlyvisible --name '^タズウ' 2>/dev/null | head -n1 || true)
    fi
    if [[ -n "$w" ]]; then echo "$w"; return 0; fi
    if ! kill -0 "$pid" 2>/dev/null || [[ "$(x_proc_state "$pid")" == Z ]]; then
      echo "process $pid ended without a window" >&2
      return 1
    fi
    if ((SECONDS >= end)); then
      echo "process $pid runs and still shows no window after $(x_limit 20) s" >&2
      x_where "$pid" >&2
      return 1
    fi
    sleep 0.1
  done
}

# x_session [WxHxD]: a virtual X server (of that screen size) with a window
# manager. Skips (exit 77) when the tools or an X server cannot be had, and
# calls the test's own fail when the window manager does not start.
x_session() {
  x_have_tools || { echo "SKIP: test tools missing (run scripts/deps.sh check)"; exit 77; }
  x_start "${1:-}" || { echo "SKIP: no X server could be started"; exit 77; }
  x_start_wm || fail "the window manager did not start"
}

# x_launch GAME [WxHxD [ARG...]]: a virtual X server (of that screen size)
# with a window manager, and the game in it, given those arguments; sets
# gpid and wid. Skips (exit 77)
# when no X server can be had and calls the test's own fail otherwise.
x_launch() {
  local game=$1 screen=${2:-}
  shift $(($# < 2 ? $# : 2))
  [[ -x "$game" ]] || fail "no game binary at $game"
  x_session "$screen"
  x_game "$game" "$@"
}

# x_game [--log FILE] [--append] GAME [ARG...]: the game in the running
# session, its output in FILE ($X_TMP/game.log unless given; added to with
# --append); sets gpid and wid, and calls the test's own fail when no
# window comes.
x_game() {
  local log="$X_TMP/game.log" append=0
  while [[ $# -gt 0 ]]; do
    case $1 in
      --log) log=$2; shift 2 ;;
      --append) append=1; shift ;;
      *) break ;;
    esac
  done
  if ((append)); then "$@" >>"$log" 2>&1 & else "$@" >"$log" 2>&1 & fi
  gpid=$!
  X_PIDS+=("$gpid")
  wid=$(x_wait_window "$gpid") || fail "no window from the game (pid $gpid)"
}

x_caption() {
  xdotool getwindowname "$1" 2>/dev/null
}

x_wait_caption() {
  local wid=$1 re=$2 c
  local end=$((SECONDS + $(x_limit "${3:-10}")))
  while :; do
    c=$(x_caption "$wid" || true)
    if [[ "$c" =~ $re ]]; then return 0; fi
    ((SECONDS < end)) || break
    sleep 0.1
  done
  echo "caption is \"$c\", expected to match \"$re\"" >&2
  return 1
}

x_shot() {
  timeout 20 import -window "$1" "$2"
}

x_count() {
  local f=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 ae
  x_tmpdir
  timeout 20 convert "$f" -crop "${w}x${h}+${x}+${y}" +repage -alpha off "$X_TMP/count-a.png"
  timeout 20 convert -size "${w}x${h}" "xc:rgb($r,$g,$b)" "$X_TMP/count-b.png"
  ae=$(timeout 20 compare -metric AE "$X_TMP/count-a.png" "$X_TMP/count-b.png" null: 2>&1 | tr -dc '0-9' || true)
  echo $((w * h - ${ae:-0}))
}

# How many pixels of the rectangle differ between two PNGs.
x_diff() {
  local a=$1 b=$2 x=$3 y=$4 w=$5 h=$6
  x_tmpdir
  timeout 20 convert "$a" -crop "${w}x${h}+${x}+${y}" +repage -alpha off "$X_TMP/diff-a.png"
  timeout 20 convert "$b" -crop "${w}x${h}+${x}+${y}" +repage -alpha off "$X_TMP/diff-b.png"
  timeout 20 compare -metric AE "$X_TMP/diff-a.png" "$X_TMP/diff-b.png" null: 2>&1 | tr -dc '0-9' || true
}

x_hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

x_close() {
  wmctrl -i -c "$1"
}

# x_expect_exit_zero PID WHO: after a close request, the game must end
# in time with status 0; fails the test through its fail() otherwise.
x_expect_exit_zero() {
  x_wait_exit "$1" 10
  [[ "$X_STATUS" == 0 ]] ||
    fail "after the close request the game ended with status $X_STATUS (124: still running after $(x_limit 10) s)"
  echo "ok: closed by $2, status 0"
}

# The state letter of a process (R, S, Z, ...), empty when it is gone.
x_proc_state() {
  local st
  st=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  st=${st##*) }
  echo "${st%% *}"
}

x_wait_exit() {
  local pid=$1
  local end=$((SECONDS + $(x_limit "${2:-10}")))
  X_STATUS=124
  while :; do
    if ! kill -0 "$pid" 2>/dev/null || [[ "$(x_proc_state "$pid")" == Z ]]; then
      X_STATUS=0
      wait "$pid" || X_STATUS=$?
      return 0
    fi
    ((SECONDS < end)) || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  return 1
}

x_wait_picture() {
  local wid=$1 file=$2 want=$3 x=$4 y=$5 w=$6 h=$7
  local end=$((SECONDS + $(x_limit 10)))
  while :; do
    X_DIFF=shot-failed
    x_shot "$wid" "$file" && X_DIFF=$(x_diff "$file" "$want" "$x" "$y" "$w" "$h")
    [[ "$X_DIFF" == 0 ]] && return 0
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}

# x_walk_to_goal RECORDINGS RUNNER POLL TRIES: plays the game in the window
# to its goal with xdotool, each move read off the game's own route: the
# newest kept recording in RECORDINGS, replayed by RUNNER to a `state` line,
# every POLL seconds, at most TRIES times. A key is held over a tick or two,
# never over a whole action, and pressed only when no action runs. Sets
# X_MOVES; x_field NAME reads the last state. False when the goal was not
# reached, X_WHY saying why.
x_field() { sed -n "s/^$1=//p" "$X_TMP/state.txt"; }
x_press() {  # x_press [shift] KEY
  if [[ $1 == shift ]]; then
    xdotool keydown shift keydown "$2"; sleep 0.08; xdotool keyup "$2" keyup shift
  else
    xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"
  fi
}
x_walk_to_goal() {
  local recs=$1 runner=$2 poll=$3 tries=$4 i rec route heading floor d want turn
  X_MOVES=0
  for ((i = 0; i < tries; i++)); do
    sleep "$poll"
    rec=$(ls "$recs"/*.tazu 2>/dev/null | tail -n1)
    [[ -n "$rec" ]] || continue
    { cat "$rec"; echo; echo state; } | "$runner" 2>/dev/null >"$X_TMP/state.txt" || continue
    [[ "$(x_field GoalShown)" == -1 ]] && return 0
    [[ "$(x_field ActionFrames)" == 0 ]] || continue
    route=$(x_field SolutionPath)
    heading=$(x_field Heading)
    floor=$(x_field PlayerCell | cut -d, -f1)
    if [[ $floor == 3 ]]; then  # a trap room: back out the way it came
      [[ "$(x_field TrapHoleLevel)" == 0 ]] && x_press shift Up || x_press shift Down
      continue
    fi
    d=${route:0:1}
    case $d in
      0) x_press shift Up ;;
      1) x_press shift Down ;;
      *)
        case $d in
          5) want=0 ;; 3) want=90 ;; 4) want=180 ;; 2) want=270 ;;
          *) X_WHY="no route left ($route)"; return 1 ;;
        esac
        turn=$(((want - ${heading%%.*} + 360) % 360))
        case $turn in 0) x_press Up ;; 270) x_press Left ;; *) x_press Right ;; esac
        ;;
    esac
    X_MOVES=$((X_MOVES + 1))
  done
  X_WHY="the goal was not reached in $X_MOVES moves"
  return 1
}
