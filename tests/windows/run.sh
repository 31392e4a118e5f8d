#!/usr/bin/env bash
# The Windows build under Wine, on two virtual X servers of its own (free
# display numbers: the game's and the installer's) with a window manager,
# in fresh Wine prefixes under a temporary folder: the player's own files
# are never touched. The checks run side by side.
#   - tazu_tests.exe (the unit tests, golden frames among them) passes;
#   - every scenario through tazu-script.exe prints byte for byte what the
#     native runner prints, and its last frame is the native frame;
#   - tazu.exe prints --help and --version; the window opens at the fitted
#     scale; keys from xdotool play a game to the goal, whose kept recording
#     (under the prefix's %LOCALAPPDATA%) the native runner replays to the
#     same state and picture; settings and bests land in %APPDATA%\tazu;
#   - two copies saving results at once keep both; a damaged bests file is
#     moved aside with one line;
#   - the zip runs from a folder whose name is not ASCII;
#   - the installer installs silently into a fresh prefix, the installed
#     game starts, and the uninstaller leaves nothing of the program behind
#     and the player's files where they were.
# Prints "N passed, N failed" at the end; exits 1 when anything failed.
# Screenshots are kept in OUT/test-output/ (the window, the card, the
# installer).
# Usage: tests/windows/run.sh OUT SOURCE_DIR VERSION [BUILT PACKAGED]
# (scripts/windows.sh test). With BUILT, the X servers and the prefixes are
# made while the build runs, and the tests begin once that file says "ok"
# ("failed": an exit with nothing to say); the packages' tests once
# PACKAGED does.
set -uo pipefail
out=$1
src=$2
version=$3
built=${4:-}
packaged=${5:-}
cross=$out/cross
native=$out/native
runner=$native/tazu-script
shots=$out/test-output
source "$src/scripts/xsession.sh"

# Each result is a line of X_TMP/results too: the checks run beside each
# other, in processes of their own.
begun=$SECONDS
side=()
ok() { echo "ok: $*"; echo ok >>"$X_TMP/results"; }
bad() { echo "FAIL: $*" >&2; echo FAIL >>"$X_TMP/results"; }
# The session's own failures (no X server, no window manager) end the run.
fail() { bad "$*"; finish; }
finish() {
  [[ ${#side[@]} -gt 0 ]] && wait "${side[@]}"
  local passed failed
  passed=$(grep -c '^ok$' "$X_TMP/results" 2>/dev/null)
  failed=$(grep -c '^FAIL$' "$X_TMP/results" 2>/dev/null)
  echo "windows tests: ${passed:-0} passed, ${failed:-0} failed ($((SECONDS - begun)) s)"
  [[ $failed -eq 0 && $passed -gt 0 ]] && exit 0
  exit 1
}
# Every prefix's wineserver ends with the run, however it ends.
prefixes=()
install_pid=""
stop_wine() {
  local p
  [[ -z "$install_pid" ]] || wait "$install_pid"
  for p in "${prefixes[@]}"; do WINEPREFIX=$p wineserver -k >/dev/null 2>&1; done
  x_cleanup
}

for t in wine wineserver winepath Xvfb openbox xdotool xwininfo wmctrl import compare unzip; do
  command -v "$t" >/dev/null 2>&1 || { echo "FAIL: missing tool $t: run scripts/deps.sh windows" >&2; exit 1; }
done
# Two screens: the game's, and the installer's beside it.
x_start 1280x1024x24 || fail "no X server could be started"
x_start_wm || fail "the window manager did not start"
install_display=$DISPLAY
x_start 1280x1024x24 || fail "no X server could be started"
x_start_wm || fail "the window manager did not start"
trap stop_wine EXIT

# Prefixes of their own, made by wineboot: no Mono or Gecko download, no
# message boxes. The user's name is not ASCII, so every path the game uses
# has letters outside ASCII. The game's is used as soon as wineboot is
# done; the installer's, made beside it on its own screen, is copied once
# its server has ended, for the installer's first page.
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
export USER="プレイヤー" LOGNAME="プレイヤー"
new_prefix() {  # new_prefix DIR
  WINEPREFIX=$1 wineboot -i >"$1.log" 2>&1
}
prefixes=("$X_TMP/prefix" "$X_TMP/install" "$X_TMP/setup-page")
t0=$SECONDS
(
  export DISPLAY=$install_display
  if new_prefix "$X_TMP/install" && WINEPREFIX=$X_TMP/install wineserver -w &&
    cp -a "$X_TMP/install" "$X_TMP/setup-page"; then
    echo ok >"$X_TMP/install.ready"
  else
    echo failed >"$X_TMP/install.ready"
  fi
) &
install_pid=$!
new_prefix "$X_TMP/prefix" || fail "wineboot could not make a prefix: $(tail -n 5 "$X_TMP/prefix.log")"
export WINEPREFIX=$X_TMP/prefix
echo "a Wine prefix in $((SECONDS - t0)) s"

# ready FILE: waits until the build writes "ok" in FILE (none: at once);
# fails when it writes "failed" or ends without a word.
ready() {
  [[ -n "$1" ]] || return 0
  local said
  while :; do
    said=$(cat "$1" 2>/dev/null)
    [[ "$said" == ok ]] && return 0
    [[ "$said" == failed ]] && return 1
    kill -0 "$PPID" 2>/dev/null || return 1
    sleep 0.1
  done
}
ready "$built" || exit 1
begun=$SECONDS
for f in "$cross/tazu.exe" "$cross/tazu-script.exe" "$cross/tazu_tests.exe" "$runner"; do
  [[ -f "$f" ]] || fail "no $f: run scripts/windows.sh test"
done
rm -rf "$shots"
mkdir -p "$shots"

# The prefix's folders for the player's files (%APPDATA%, %LOCALAPPDATA%),
# where Wine keeps a user's profile. (cmd would print their names in the
# console's code page, which has no プレイヤー.)
profile() { echo "$1/drive_c/users/$USER"; }
appdata=$(profile "$WINEPREFIX")/AppData/Roaming
localappdata=$(profile "$WINEPREFIX")/AppData/Local
[[ -d "$appdata" && -d "$localappdata" ]] || fail "no $appdata or $localappdata in the prefix"
roaming=$appdata/tazu
local_dir=$localappdata/tazu

# --- the unit tests --------------------------------------------------------
unit_test() {
  (cd "$cross" && SDL_VIDEODRIVER=dummy timeout 300 wine ./tazu_tests.exe --gtest_brief=1 \
    >"$X_TMP/unit.log" 2>&1)
  local rc=$?
  if [[ $rc == 0 ]]; then
    ok "tazu_tests.exe: $(grep -Eo '[0-9]+ tests? from [0-9]+ test suites? ran' "$X_TMP/unit.log" | tail -n1), all passed"
  else
    cp "$X_TMP/unit.log" "$shots/unit.log"
    bad "tazu_tests.exe failed (status $rc): $(grep -E '^\[  FAILED|Failure' "$X_TMP/unit.log" | head -n 8 | tr '\n' ' ')"
  fi
}

# --- two copies saving at once; a damaged bests file -----------------------
savers_test() {
  local saver=$cross/tazu-save-loop.exe data="$X_TMP/savers" wdata k r1 r2 kept aside
  [[ -f "$saver" ]] || { bad "no $saver"; return; }
  mkdir -p "$data"
  wdata=$(winepath -w "$data")
  XDG_DATA_HOME="$wdata" wine "$saver" save 1000 50 >"$X_TMP/saver-1.out" 2>&1 &
  local one=$!
  XDG_DATA_HOME="$wdata" wine "$saver" save 2000 50 >"$X_TMP/saver-2.out" 2>&1
  r2=$?
  wait "$one"
  r1=$?
  XDG_DATA_HOME="$wdata" wine "$saver" check >"$X_TMP/saver-check.txt" 2>&1
  kept=$(tail -n +2 "$X_TMP/saver-check.txt" | wc -l)
  if [[ $r1 == 0 && $r2 == 0 && "$(head -n1 "$X_TMP/saver-check.txt")" == good && $kept == 100 ]]; then
    ok "two copies saving 50 results each at once: all 100 kept (LockFileEx)"
  else
    bad "two savers at once: status $r1 and $r2, $kept results kept: $(head -n1 "$X_TMP/saver-check.txt")"
  fi
  printf 'tazu-bests 1\ngame 2026-01-01 10:00:00 0 410 90 11 0 0 -\n\x00\x01garbage' >"$data/tazu/bests"
  XDG_DATA_HOME="$wdata" wine "$saver" save 900 1 >/dev/null 2>"$X_TMP/damaged.err"
  aside=$(ls "$data/tazu/" | grep '^bests\.damaged-' | head -n1)
  if [[ "$(grep -c '' "$X_TMP/damaged.err")" == 1 && -n "$aside" ]] &&
    grep -q "moved it to .*bests\.damaged-" "$X_TMP/damaged.err"; then
    ok "a damaged bests file is moved aside with one line: $(cat "$X_TMP/damaged.err")"
  else
    bad "a damaged bests file: \"$(cat "$X_TMP/damaged.err")\", moved aside: ${aside:-nothing}"
  fi
}

# --- the portable zip, from a folder whose name is not ASCII ---------------
zip_test() {
  local zip=$out/tazu-$version-win64.zip portable="$X_TMP/prefix/drive_c/ゲーム フォルダ"
  local d="$X_TMP/zip-shot" n
  ready "$packaged" || { bad "the packages were not made"; return; }
  mkdir -p "$portable" "$d"
  unzip -q "$zip" -d "$portable" || { bad "cannot unzip $zip"; return; }
  printf 'lang en\npress 112\nrender\nshot card.png\n' >"$d/card.tazu"
  (cd "$d" && wine "$portable/tazu-$version/tazu-script.exe" <card.tazu >zip.out 2>&1 && mv card.png wine.png)
  (cd "$d" && "$runner" <card.tazu >/dev/null 2>&1 && mv card.png native.png)
  n=$(compare -metric AE "$d/wine.png" "$d/native.png" null: 2>&1)
  if [[ "$n" == 0 ]]; then
    ok "from the zip, unpacked in C:\\ゲーム フォルダ: the card drawn in the fonts beside the executable, as natively"
  else
    bad "the zip's runner in C:\\ゲーム フォルダ: $n pixels differ; $(head -c 300 "$d/zip.out" 2>/dev/null)"
  fi
}

# --- the scenarios ---------------------------------------------------------
# Each through both runners: the same output, status and messages, byte for
# byte, as the committed output; then the frame after the script's last
# line, pixel for pixel.
scenario() {  # scenario NAME: prints a failure, nothing when alike
  local name=$1 f="$src/tests/scenarios/$1.tazu" d="$X_TMP/scn/$1"
  mkdir -p "$d"
  (cd "$d" && "$runner" <"$f" >native.out 2>native.err; echo "exit=$?" >native.rc)
  (cd "$d" && timeout 60 wine "$cross/tazu-script.exe" <"$f" >wine.out 2>wine.err; echo "exit=$?" >wine.rc)
  cat "$d/native.out" "$d/native.rc" "$d/native.err" >"$d/native.all"
  cat "$d/wine.out" "$d/wine.rc" "$d/wine.err" >"$d/wine.all"
  cmp -s "$d/native.all" "$d/wine.all" || { echo "$name: output differs: $(diff "$d/native.all" "$d/wine.all" | head -n 4 | tr '\n' ' ')"; return; }
  cmp -s "$d/wine.all" "$src/tests/scenarios/$1.out" || { echo "$name: not the committed output"; return; }
  { cat "$f"; printf '\nrender\nshot frame.png\n'; } >"$d/shot.tazu"
  (cd "$d" && mkdir -p n w && cd n && "$runner" <../shot.tazu >/dev/null 2>&1)
  (cd "$d/w" && timeout 60 wine "$cross/tazu-script.exe" <../shot.tazu >/dev/null 2>&1)
  [[ -f "$d/n/frame.png" && -f "$d/w/frame.png" ]] || { echo "$name: no frame written"; return; }
  local n
  n=$(compare -metric AE "$d/n/frame.png" "$d/w/frame.png" null: 2>&1)
  [[ "$n" == 0 ]] || echo "$name: $n pixels of the last frame differ"
}
scenarios_test() {
  local scenarios count problems
  scenarios=$(cd "$src/tests/scenarios" && ls *.tazu | sed 's/\.tazu$//')
  count=$(wc -w <<<"$scenarios")
  mkdir -p "$X_TMP/scn"
  export -f scenario
  export runner cross src X_TMP
  problems=$(printf '%s\n' $scenarios | xargs -P 4 -I{} bash -c 'scenario {}')
  if [[ -z "$problems" ]]; then
    ok "all $count scenarios through tazu-script.exe: the native runner's output byte for byte, its last frames pixel for pixel"
  else
    bad "scenarios under Wine: $problems"
  fi
}

# --- the executables' resources --------------------------------------------
# Read back by windres: the icon at its seven sizes, the version, the
# manifest (per-monitor DPI aware, UTF-8 code page), and a windowed game
# beside a console runner. Only the system's own DLLs are imported.
resources() {  # resources EXE SUBSYSTEM
  local rc pe
  rc=$(x86_64-w64-mingw32-windres -i "$1" -O rc 2>/dev/null) || return 1
  pe=$(x86_64-w64-mingw32-objdump -p "$1") || return 1
  [[ $(grep -c 'RT_ICON \*/' <<<"$rc") == 7 ]] && grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$rc" &&
    grep -q 'PerMonitorV2' <<<"$rc" && grep -q '>UTF-8</activeCodePage>' <<<"$rc" &&
    grep -q "^Subsystem.*($2)" <<<"$pe" &&
    ! grep 'DLL Name:' <<<"$pe" |
      grep -viqE 'name: (advapi32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm)\.dll'
}
resources_test() {
  if resources "$cross/tazu.exe" "Windows GUI" && resources "$cross/tazu-script.exe" "Windows CUI"; then
    ok "tazu.exe (windowed) and tazu-script.exe (console): icon, version $version, DPI-aware UTF-8 manifest, system DLLs only"
  else
    bad "the executables' resources or imports are not as they should be"
  fi
}

# --- the command line ------------------------------------------------------
command_line_test() {
  local rc
  wine "$cross/tazu.exe" --version >"$X_TMP/version.txt" 2>&1
  if [[ "$(cat "$X_TMP/version.txt")" == "tazu $version" ]]; then
    ok "tazu.exe --version prints \"tazu $version\" on its standard output"
  else
    bad "tazu.exe --version printed: $(head -c 200 "$X_TMP/version.txt")"
  fi
  wine "$cross/tazu.exe" --help >"$X_TMP/help.txt" 2>&1
  if grep -q '^usage: tazu ' "$X_TMP/help.txt" && grep -q '%APPDATA%\\tazu' "$X_TMP/help.txt" &&
    ! grep -q $'\r' "$X_TMP/help.txt"; then
    ok "tazu.exe --help prints the usage, naming %APPDATA%\\tazu, with plain line ends"
  else
    bad "tazu.exe --help printed: $(head -c 300 "$X_TMP/help.txt")"
  fi
  wine "$cross/tazu.exe" --scale nine >"$X_TMP/bad-option.txt" 2>&1
  rc=$?
  if [[ $rc == 2 && "$(grep -c '' "$X_TMP/bad-option.txt")" == 1 ]]; then
    ok "a bad option: status 2 and one line: $(cat "$X_TMP/bad-option.txt")"
  else
    bad "a bad option gave status $rc and: $(cat "$X_TMP/bad-option.txt")"
  fi
}

# --- the real window: a game to the goal -----------------------------------
start_game() {
  wine "$cross/tazu.exe" --seed 1 >"$X_TMP/game.log" 2>&1 &
  gpid=$!
  X_PIDS+=("$gpid")
}
play_game() {
  local i
  wid=""
  for ((i = 0; i < 300; i++)); do
    wid=$(xdotool search --onlyvisible --name '^タズウ' 2>/dev/null | head -n1 || true)
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || { bad "tazu.exe opened no window within 30 s: $(cat "$X_TMP/game.log")"; return; }
  x_wait_caption "$wid" '^タズウ$' 10 || { bad "the window's title is not タズウ"; return; }
  # Both card pages as their golden frames show them, each pixel a 2x2
  # square.
  local page n m
  for page in 1 3; do
    local golden="$src/tests/golden/card-ja-$page.png"
    [[ -f "$src/tests/golden/windows/card-ja-$page.png" ]] && golden="$src/tests/golden/windows/card-ja-$page.png"
    convert "$golden" -sample 200% "$X_TMP/card-$page-2x.png"
  done
  # Each wait below ends once what it waits for is there.
  local geometry w h end=$((SECONDS + $(x_limit 5)))
  while :; do
    geometry=$(xwininfo -id "$wid")
    w=$(sed -n 's/^ *Width: //p' <<<"$geometry")
    h=$(sed -n 's/^ *Height: //p' <<<"$geometry")
    [[ "$w" == 640 && "$h" == 800 ]] || ((SECONDS >= end)) && break
    sleep 0.1
  done
  # 1280x1024 less a window frame: twice 320x400.
  if [[ "$w" == 640 && "$h" == 800 ]]; then
    ok "the window opens at the fitted scale: 640x800 on a 1280x1024 screen"
  else
    bad "the window opened at ${w}x$h, not 640x800"
  fi
  # The first start shows the help card; its third page says where the
  # files live on Windows.
  x_wait_picture "$wid" "$shots/window-title.png" "$X_TMP/card-1-2x.png" 0 0 640 800
  n=$X_DIFF
  end=$((SECONDS + $(x_limit 5)))
  until [[ -f "$roaming/tazu.conf" ]] || ((SECONDS >= end)); do sleep 0.1; done
  [[ -f "$roaming/tazu.conf" ]] && ok "the settings file is %APPDATA%\\tazu\\tazu.conf" ||
    bad "no settings file in $roaming"

  xdotool key Right
  sleep 0.2
  xdotool key Right
  x_wait_picture "$wid" "$shots/window-card-3.png" "$X_TMP/card-3-2x.png" 0 0 640 800
  m=$X_DIFF
  xdotool key Escape
  sleep 0.3
  if [[ "$n" == 0 && "$m" == 0 ]]; then
    ok "the first start shows the help card; its third page names %APPDATA%\\tazu\\tazu.conf, as its golden frame"
  else
    bad "the window's card differs from its golden frames: $n pixels on page 1, $m on page 3"
  fi

  xdotool key space
  x_wait_caption "$wid" '^タズウ-Easy\(10×10\)$' 10 || { bad "Space did not start an Easy game"; return; }
  local recs="$local_dir/recordings"
  x_walk_to_goal "$recs" "$runner" 0.05 1800 || { bad "$X_WHY"; return; }
  local moves=$X_MOVES
  local score seconds
  score=$(x_field Score)
  seconds=$(x_field ElapsedSeconds)
  ok "xdotool's keys played the game to the goal in $moves key presses: $score points in $seconds s"
  sleep 0.3
  x_shot "$wid" "$shots/window-goal.png"
  xdotool key space
  x_wait_caption "$wid" '^タズウ$' 10 || bad "Space after the goal did not bring back the title"
  sleep 0.3
  x_close "$wid"
  x_wait_exit "$gpid" 15
  [[ "$X_STATUS" == 0 ]] && ok "closed by the window manager, status 0" ||
    bad "after the close request tazu.exe ended with status $X_STATUS"
  [[ ! -s "$X_TMP/game.log" ]] || bad "tazu.exe said: $(cat "$X_TMP/game.log")"

  # Kept where Windows keeps such files, and replayed by the native runner.
  [[ -f "$roaming/bests" ]] && ok "the bests are in %APPDATA%\\tazu\\bests" || bad "no bests in $roaming"
  [[ -f "$local_dir/window" ]] && ok "the window's state is in %LOCALAPPDATA%\\tazu\\window" ||
    bad "no window state in $local_dir"
  local name rec goal_at
  name=$(awk '/^game / {print $10}' "$roaming/bests" 2>/dev/null)
  rec="$recs/$name"
  if [[ -z "$name" || ! -f "$rec" ]]; then
    bad "the game's recording ($name) is not kept in %LOCALAPPDATA%\\tazu\\recordings"
    return
  fi
  cp "$rec" "$shots/kept.tazu"
  goal_at=$(grep -n '^down 32 0$' "$rec" | tail -n1 | cut -d: -f1)
  # Without its header line it is a scenario, which may write its shot.
  { head -n $((goal_at - 1)) "$rec" | tail -n +2; echo "shot $X_TMP/replay-goal.png"; echo state; } |
    "$runner" >"$X_TMP/replay.txt" 2>&1
  if grep -qx "Score=$score" "$X_TMP/replay.txt" && grep -qx "ElapsedSeconds=$seconds" "$X_TMP/replay.txt" &&
    grep -qx "GoalShown=-1" "$X_TMP/replay.txt"; then
    ok "the recording kept in %LOCALAPPDATA%\\tazu\\recordings replays natively to the goal's state"
  else
    bad "the kept recording replays natively to another state"
  fi
  # At 2x the window shows each of the picture's pixels as a 2x2 square.
  local n
  convert "$X_TMP/replay-goal.png" -sample 200% "$X_TMP/replay-goal-2x.png"
  n=$(x_diff "$shots/window-goal.png" "$X_TMP/replay-goal-2x.png" 0 0 640 800)
  [[ "$n" == 0 ]] && ok "the window's goal picture is the native runner's frame, pixel for pixel" ||
    bad "$n pixels of the window's goal picture differ from the native runner's frame"
  wine "$cross/tazu.exe" --scores >"$X_TMP/scores.txt" 2>&1
  if grep -Eq "Easy +$score +$seconds s  1 \(chosen\)" "$X_TMP/scores.txt"; then
    ok "tazu.exe --scores lists the game"
  else
    bad "tazu.exe --scores: $(head -c 300 "$X_TMP/scores.txt")"
  fi
}

# --- the installer, in fresh prefixes, on a screen of its own -------------
# Its first page, to look at.
installer_page() {
  local setup=$out/tazu-$version-setup.exe
  ready "$packaged" && ready "$X_TMP/install.ready" || return
  export WINEPREFIX=$X_TMP/setup-page DISPLAY=$install_display
  wine "$setup" >/dev/null 2>&1 &
  local spid=$! swid="" i
  for ((i = 0; i < 200; i++)); do
    swid=$(xdotool search --onlyvisible --name 'Tazu' 2>/dev/null | head -n1 || true)
    [[ -n "$swid" ]] && break
    sleep 0.1
  done
  if [[ -n "$swid" ]]; then
    sleep 1
    x_shot "$swid" "$shots/installer.png"
  fi
  kill "$spid" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  wait "$spid" 2>/dev/null
}

installer_test() {
  local setup=$out/tazu-$version-setup.exe
  ready "$packaged" || { bad "the packages were not made"; return; }
  ready "$X_TMP/install.ready" || { bad "wineboot could not make the installer's prefix: $(tail -n 5 "$X_TMP/install.log")"; return; }
  export WINEPREFIX=$X_TMP/install DISPLAY=$install_display
  local before
  before=$(cd "$X_TMP/install" && find . -path ./drive_c/windows -prune -o -type f -print | LC_ALL=C sort)
  # The installer has finished when it ends (the uninstaller, below, runs
  # on as a copy of itself).
  wine "$setup" /S >"$X_TMP/setup.log" 2>&1
  local app start
  app="$(profile "$WINEPREFIX")/AppData/Local/Programs/tazu"
  start="$(profile "$WINEPREFIX")/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tazu.lnk"
  if [[ -f "$app/tazu.exe" && -f "$app/uninstall.exe" && -f "$app/fonts/ipam.ttf" && -f "$start" ]]; then
    ok "setup.exe /S installed into %LOCALAPPDATA%\\Programs\\tazu with a Start menu entry"
  else
    bad "setup.exe /S: $(ls "$app" 2>&1 | tr '\n' ' '); Start menu entry: $(ls "$start" 2>&1)"
    return
  fi
  local key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tazu'
  wine reg query "$key" >"$X_TMP/reg.txt" 2>&1
  if grep -q "DisplayName.*Tazu" "$X_TMP/reg.txt" && grep -q "UninstallString" "$X_TMP/reg.txt" &&
    grep -q "DisplayVersion.*$version" "$X_TMP/reg.txt"; then
    ok "the uninstaller is listed among the installed apps"
  else
    bad "no uninstall entry: $(tr -d '\r' <"$X_TMP/reg.txt" | head -c 300)"
  fi

  # The installed game starts, from its Start menu entry's target.
  wine "$app/tazu.exe" >"$X_TMP/installed.log" 2>&1 &
  local ipid=$! iwid=""
  for ((i = 0; i < 300; i++)); do
    iwid=$(xdotool search --onlyvisible --name '^タズウ' 2>/dev/null | head -n1 || true)
    [[ -n "$iwid" ]] && break
    sleep 0.1
  done
  if [[ -n "$iwid" ]]; then
    sleep 0.5
    x_shot "$iwid" "$shots/installed-title.png"
    x_close "$iwid"
    x_wait_exit "$ipid" 15
    [[ "$X_STATUS" == 0 ]] && ok "the installed game opens its window and closes with status 0" ||
      bad "the installed game ended with status $X_STATUS"
  else
    bad "the installed game opened no window: $(cat "$X_TMP/installed.log")"
    kill "$ipid" 2>/dev/null
    wineserver -w
  fi
  local player
  player="$(profile "$WINEPREFIX")/AppData/Roaming/tazu/tazu.conf"
  [[ -f "$player" ]] || bad "the installed game wrote no settings file"

  wine "$app/uninstall.exe" /S >"$X_TMP/uninstall.log" 2>&1
  wineserver -w
  # The uninstaller runs as a copy of itself in %TEMP% (Un.exe), which
  # Windows removes at the next restart: not the program's.
  local left
  left=$(cd "$X_TMP/install" && find . -path ./drive_c/windows -prune -o -type f -print | LC_ALL=C sort |
    comm -13 <(printf '%s\n' "$before") - | grep -v -e '\.reg$' -e '/AppData/Roaming/tazu/' -e '/AppData/Local/tazu/' \
      -e '/Temp/~nsu[0-9]*\.tmp/Un\.exe$')
  wine reg query "$key" >/dev/null 2>&1 && bad "the uninstall entry is still listed"
  if [[ ! -e "$app" && ! -e "$start" && -z "$left" ]]; then
    ok "the uninstaller left nothing of the program behind"
  else
    bad "after the uninstaller: $(ls -d "$app" "$start" 2>/dev/null) $left"
  fi
  [[ -f "$player" ]] && ok "the player's files stay after uninstalling" || bad "the uninstaller removed $player"
}
# The game on its screen, the installer on the other, and what needs no
# window beside them.
start_game
installer_page &
side+=($!)
installer_test &
side+=($!)
for check in unit_test scenarios_test savers_test zip_test command_line_test resources_test; do
  $check &
  side+=($!)
done
play_game
echo "the game done at $((SECONDS - begun)) s"
finish
