#!/usr/bin/env bash
# Bad files and bad places, as a table. Each damaged, unreadable or future
# bests file gives one line saying where it was moved, is kept byte for
# byte under that name, and the games it held that could be read stay in
# the new file; `tazu --scores` reads it with one line and moves nothing.
# Each bad settings file, and each bad place (no HOME, a read-only home, a
# full disk, a file-size limit) gives one line while the game opens its
# window and closes with status 0, with the old files intact; --no-save
# and `save = no` write nothing. Everything lives in temporary folders.
# Usage: bad_files.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game=$(realpath "$build/tazu")
saver=$(realpath "$build/tazu-save-loop")
source "$src/scripts/xsession.sh"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { x_ok "$@"; }
[[ -x "$game" && -x "$saver" ]] || { echo "FAIL: build/tazu and build/tazu-save-loop are needed" >&2; exit 1; }
x_tmpdir
root=$X_TMP/rows

# fresh NAME: a new home for a row, with the XDG folders in it.
fresh() {
  H="$root/$1"
  rm -rf "$H"
  mkdir -p "$H"
  ENV=(HOME="$H" XDG_CONFIG_HOME="$H/.config" XDG_DATA_HOME="$H/.local/share" XDG_STATE_HOME="$H/.local/state")
  BESTS="$H/.local/share/tazu/bests"
  LOG="$root/$1"
}
# one_line FILE GLOB WHAT: the file holds exactly one line, matching.
one_line() {
  local n
  n=$(grep -c '' "$1")
  if [[ $n -ne 1 ]]; then fail "$3: $n lines on stderr, expected one: $(cat "$1")"; return 1; fi
  if [[ "$(cat "$1")" != $2 ]]; then fail "$3: \"$(cat "$1")\" does not match \"$2\""; return 1; fi
}

# --- Bests files ------------------------------------------------------------
good_games() {
  printf 'tazu-bests 1\n# a comment\n'
  printf 'game 2026-01-0%d 10:00:00 0 4%d0 90 %d 0 0 -\n' 1 1 11 2 2 22 3 3 33
}
bests_row() {  # bests_row NAME KIND WHY READ: the file is made by make_NAME
  local name=$1 kind=$2 why=$3 read=$4
  fresh "bests-$name"
  mkdir -p "$(dirname "$BESTS")"
  "make_$name" "$BESTS"
  # A FIFO or a link to a device is kept as itself, never read.
  if [[ -L "$BESTS" || -p "$BESTS" ]]; then cp -a "$BESTS" "$H/original"
  elif [[ -d "$BESTS" ]]; then cp -r "$BESTS" "$H/original"
  else cp "$BESTS" "$H/original"; fi
  "${as[@]}" env "${ENV[@]}" "$game" --scores >"$LOG.scores.out" 2>"$LOG.scores.err"
  local rc=$?
  [[ $rc == 0 ]] || fail "bests $name: tazu --scores ended with status $rc"
  one_line "$LOG.scores.err" "tazu: cannot use $BESTS ($why); $read read from it" "bests $name: --scores" &&
    ok "bests $name: --scores says \"$(cat "$LOG.scores.err")\""
  [[ -e "$BESTS" ]] || fail "bests $name: --scores moved the file"
  "${as[@]}" env "${ENV[@]}" "$saver" save 900 1 >"$LOG.save.out" 2>"$LOG.save.err" ||
    fail "bests $name: the save failed: $(cat "$LOG.save.err")"
  one_line "$LOG.save.err" "tazu: cannot use $BESTS ($why); moved it to $BESTS.$kind-*; $read read from it" \
    "bests $name: the save" && ok "bests $name: the save says \"$(cat "$LOG.save.err")\""
  local aside
  aside=$(ls -d "$BESTS.$kind-"* 2>/dev/null | head -n1)
  if [[ -z "$aside" ]]; then
    fail "bests $name: nothing was moved aside"
  elif [[ -L "$aside" || -p "$aside" ]]; then
    [[ "$(stat -c %F "$aside")" == "$(stat -c %F "$H/original")" &&
       "$(readlink "$aside")" == "$(readlink "$H/original")" ]] ||
      fail "bests $name: $aside is not the file as it was"
  elif ! diff -r "$H/original" "$aside" >/dev/null 2>&1; then
    fail "bests $name: $aside is not the file as it was"
  fi
  env "${ENV[@]}" "$saver" check >"$LOG.check" || fail "bests $name: the new file does not read back"
  local want
  want=$(printf '%s\n' ${read%% *} | sed 's/^0$//')
  local seeds
  seeds=$(tail -n +2 "$LOG.check" | tr '\n' ' ')
  [[ "$seeds" == "$5 900 " || "$seeds" == "900 " && -z "$5" ]] ||
    fail "bests $name: the new file holds the seeds $seeds, expected $5 900"
}
make_empty() { : >"$1"; }
make_truncated() { good_games | head -c -20 >"$1"; }
make_binary() { printf '\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x01' >"$1"; head -c 200 /dev/zero >>"$1"; }
make_longline() { good_games | head -n 3 >"$1"; printf 'game %01500d\n' 0 >>"$1"; good_games | tail -n 1 >>"$1"; }
make_future() { { echo "tazu-bests 2"; echo "game of another kind"; } >"$1"; }
make_folder() { mkdir -p "$1/inside"; }
make_fifo() { mkfifo "$1"; }
make_device() { ln -s /dev/zero "$1"; }
make_huge() { good_games >"$1"; truncate -s 17M "$1"; }
# One damaged line of twelve: the eleven others stay.
make_midline() { { printf 'tazu-bests 1\n'; for i in $(seq 1 12); do printf 'game 2026-01-%02d 10:00:00 0 4%02d 90 %d 0 0 -\n' "$i" "$i" "$i"; done; } | sed '6s/^game /gme /' >"$1"; }
make_noperm() { good_games >"$1"; chmod 000 "$1"; }
as=()
bests_row empty damaged "line 1: empty" "0 games" ""
bests_row truncated damaged "line 5: cut short, after the game of 2026-01-02 10:00:00" "2 games" "11 22"
bests_row binary damaged "line 1: not a bests file; 3 damaged lines in all" "0 games" ""
bests_row longline damaged "line 4: a line too long, between the games of 2026-01-01 10:00:00 and 2026-01-03 10:00:00" "2 games" "11 33"
bests_row future future "line 1: made by a newer tazu (version 2)" "0 games" ""
bests_row folder unreadable "a folder, not a file" "0 games" ""
bests_row fifo unreadable "not a plain file" "0 games" ""
bests_row device unreadable "not a plain file" "0 games" ""
bests_row huge unreadable "larger than 16777216 bytes" "0 games" ""
bests_row midline damaged "line 6: not a game line, between the games of 2026-01-04 10:00:00 and 2026-01-06 10:00:00" "11 games" "1 2 3 4 6 7 8 9 10 11 12"
# Root reads a file whatever its permissions, unless its capabilities to
# do so are dropped.
as=()
if [[ $(id -u) == 0 ]]; then
  setpriv --bounding-set=-dac_override,-dac_read_search true 2>/dev/null &&
    as=(setpriv --bounding-set=-dac_override,-dac_read_search)
fi
if [[ $(id -u) == 0 && ${#as[@]} == 0 ]]; then
  echo "skip: bests noperm: root reads a file whatever its permissions, and setpriv cannot drop that"
else
  bests_row noperm unreadable "Permission denied" "0 games" ""
fi

# --- The game in a window, with bad settings or in a bad place ---------------
x_have_tools || { echo "SKIP: the window rows need the test tools (scripts/deps.sh check)"; exit $((failures ? 1 : 77)); }
x_start || { echo "SKIP: no X server could be started"; exit $((failures ? 1 : 77)); }
x_start_wm || { echo "FAIL: the window manager did not start" >&2; exit 1; }

# game_row NAME GLOB [PREFIX...] -- [ARGS...]: runs the game (after PREFIX,
# e.g. a mount namespace) with the row's ENV; its window must open and
# close with status 0, its stderr one line matching GLOB ("" for none,
# "many" for the row to check itself).
game_row() {
  local name=$1 want=$2
  shift 2
  local prefix=() args=()
  while [[ $# -gt 0 && "$1" != -- ]]; do prefix+=("$1"); shift; done
  [[ $# -gt 0 ]] && shift
  args=("$@")
  "${prefix[@]}" env "${ENV[@]}" "$game" "${args[@]}" >"$LOG.game.out" 2>"$LOG.game.err" &
  local pid=$! wid
  X_PIDS+=("$pid")
  if ! wid=$(x_wait_window "$pid"); then
    fail "$name: no window; the game said: $(cat "$LOG.game.err")"
    return 1
  fi
  sleep 0.3
  xdotool key space
  sleep 0.5
  xdotool key Escape
  sleep 0.3
  x_close "$wid"
  x_wait_exit "$pid" 10
  sleep 0.2  # a row's own stderr pipe may still be draining
  [[ "$X_STATUS" == 0 ]] || { fail "$name: the game ended with status $X_STATUS"; return 1; }
  if [[ "$want" == many ]]; then
    return 0  # the row checks them itself
  elif [[ -z "$want" ]]; then
    [[ ! -s "$LOG.game.err" ]] || { fail "$name: the game said: $(cat "$LOG.game.err")"; return 1; }
    ok "$name: the game ran and closed, saying nothing"
  else
    one_line "$LOG.game.err" "$want" "$name" && ok "$name: the game ran; \"$(cat "$LOG.game.err")\""
  fi
}
# A home with a game's files in it: the settings, a best and a recording.
lived_in() {
  mkdir -p "$H/.config/tazu" "$(dirname "$BESTS")" "$H/.local/state/tazu/recordings"
  printf 'fullscreen = no\n' >"$H/.config/tazu/tazu.conf"
  good_games >"$BESTS"
  printf '# tazu 1.0.0 recording\nseed 1\ntick\n' >"$H/.local/state/tazu/recordings/20260101-100000-1-1.tazu"
  (cd "$H" && find . -type f -exec md5sum {} + | sort -k2) >"$root/$1.sums"
}
intact() {  # intact NAME: the files lived_in made are as they were
  (cd "$H" && md5sum -c --quiet "$root/$1.sums") >/dev/null 2>&1 || fail "$1: the old files changed"
}

fresh conf-bad-lines
mkdir -p "$H/.config/tazu"
printf 'scale = 1\ncolour = red\nfullscreen = maybe\nUp = Up, W\njust words\nsave = no\n' >"$H/.config/tazu/tazu.conf"
game_row conf-bad-lines many
lines=$(grep -c '' "$LOG.game.err")
[[ $lines == 3 ]] && grep -qx "tazu: $H/.config/tazu/tazu.conf:2: unknown setting 'colour'" "$LOG.game.err" && grep -qx "tazu: $H/.config/tazu/tazu.conf:3: fullscreen is yes or no, not 'maybe'" "$LOG.game.err" &&
  grep -qx "tazu: $H/.config/tazu/tazu.conf:5: not a \"name = value\" line: just words" "$LOG.game.err" &&
  ok "conf-bad-lines: one line for each of the three bad lines; the rest applies" ||
  fail "conf-bad-lines: $(cat "$LOG.game.err")"
[[ ! -e "$H/.local" ]] || fail "conf-bad-lines: save = no still wrote $(find "$H/.local" -type f)"

fresh conf-binary
mkdir -p "$H/.config/tazu"
head -c 100 /dev/zero >"$H/.config/tazu/tazu.conf"
game_row conf-binary "tazu: $H/.config/tazu/tazu.conf is not a text file; using the default settings"
fresh conf-folder
mkdir -p "$H/.config/tazu/tazu.conf"
game_row conf-folder "tazu: cannot read $H/.config/tazu/tazu.conf (a folder, not a file); using the default settings"
fresh window-damaged
mkdir -p "$H/.local/state/tazu"
printf 'version = 1\nwidth = lots\n' >"$H/.local/state/tazu/window"
game_row window-damaged "tazu: cannot use $H/.local/state/tazu/window (damaged); moved it to $H/.local/state/tazu/window.damaged-*; the window opens as new"
ls "$H/.local/state/tazu/window.damaged-"* >/dev/null 2>&1 || fail "window-damaged: not moved aside"

fresh no-home
ENV=(-u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME)
game_row no-home "tazu: no HOME or XDG folders to keep the bests and recordings in; nothing more is saved this run"
fresh relative
ENV=(-u HOME XDG_CONFIG_HOME=rel/config XDG_DATA_HOME= XDG_STATE_HOME=./state)
(cd "$H" && game_row relative "tazu: no HOME or XDG folders to keep the bests and recordings in; nothing more is saved this run")
[[ -z "$(ls -A "$H")" ]] || fail "relative: files were written under the working folder"

fresh no-save
game_row no-save "" -- --no-save
[[ -z "$(ls -A "$H")" ]] || fail "no-save: files were written: $(find "$H" -type f)"

fresh file-size-limit
lived_in file-size-limit
rm "$H/.config/tazu/tazu.conf"
(cd "$H" && find . -type f -exec md5sum {} + | sort -k2) >"$root/file-size-limit.sums"
game_row file-size-limit "tazu: cannot write the settings: cannot write $H/.config/tazu/tazu.conf: File too large; nothing more is saved this run" \
  bash -c 'exec 2> >(cat >&2); ulimit -f 0; exec "$@"' limit
intact file-size-limit
env "${ENV[@]}" bash -c 'exec 2> >(cat >&2); ulimit -f 0; "$0" save 900 1 >/dev/null; sleep 0.2' "$saver" 2>"$LOG.save.err"
one_line "$LOG.save.err" "tazu: cannot save the score: cannot write $BESTS: File too large; nothing more is saved this run" \
  "file-size-limit: the save" && ok "file-size-limit: a save says \"$(cat "$LOG.save.err")\""
intact file-size-limit

if [[ $(id -u) == 0 ]] && command -v unshare >/dev/null && unshare -m true 2>/dev/null; then
  # Private mounts, gone with the row's process.
  fresh read-only
  game_row read-only "tazu: cannot write the settings: cannot make the folder $H/.config: Read-only file system; nothing more is saved this run" \
    unshare -m bash -c 'mount -t tmpfs -o ro,size=64k none "$1" && shift && exec "$@"' ro "$H"
  fresh full-disk
  lived_in full-disk
  mkdir -p "$root/full-disk-src" && cp -a "$H/." "$root/full-disk-src/"
  # A 64 KiB disk holding the home's files, filled up.
  fill='mount -t tmpfs -o size=64k none "$1" && cp -a "$2/." "$1/" && (head -c 1M /dev/zero >"$1/filler" 2>/dev/null; true) && shift 2 && exec "$@"'
  # A full recordings folder stops the recordings, not the other saves.
  game_row full-disk many unshare -m bash -c "$fill" full "$H" "$root/full-disk-src"
  [[ "$(sed -n 1p "$LOG.game.err")" == "tazu: cannot keep the recording $H/.local/state/tazu/recordings/"*".tazu: No space left on device; no more recordings are kept this run (the bests are)" &&
     "$(sed -n 2p "$LOG.game.err")" == "tazu: cannot save the window's size: cannot write $H/.local/state/tazu/window: No space left on device; nothing more is saved this run" &&
     $(grep -c '' "$LOG.game.err") == 2 ]] &&
    ok "full-disk: the recording stops and the window's size cannot be saved, one line each" ||
    fail "full-disk: $(cat "$LOG.game.err")"
  unshare -m bash -c "$fill"' >/dev/null 2>"$0/save.err"; (cd "$3" && md5sum -c --quiet "$0/full-disk.sums") || echo "changed" >>"$0/save.err"' \
    "$root" "$H" "$root/full-disk-src" env "${ENV[@]}" "$saver" save 900 1
  one_line "$root/save.err" "tazu: cannot save the score: cannot write $BESTS: No space left on device; nothing more is saved this run" \
    "full-disk: the save" && ok "full-disk: a save says \"$(cat "$root/save.err")\"; the old files intact"
else
  fresh read-only
  chmod 555 "$H"
  if [[ $(id -u) != 0 ]]; then
    game_row read-only "tazu: cannot write the settings: cannot make the folder $H/.config: Permission denied; nothing more is saved this run"
  fi
  chmod 755 "$H"
  echo "skip: the full-disk row needs root and mount namespaces (the file-size limit row stands in)"
fi

[[ $failures -eq 0 ]] || { echo "$failures failures" >&2; exit 1; }
echo "bad_files test passed"
