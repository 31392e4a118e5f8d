#!/usr/bin/env bash
# Files a player is handed, as a table: each one tazu-script, tazu --replay
# or tazu --bindings is given gives the exact line shown here and the exit
# status, in well under a second, and leaves the folder as it was (no file
# made or changed). Nothing here opens a window.
# Usage: hostile_files.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
game=$build/tazu
script=$build/tazu-script
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
T=$(mktemp -d "${TMPDIR:-/tmp}/tazu-hostile.XXXXXX")
trap 'rm -rf "$T"' EXIT
export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share \
  XDG_STATE_HOME=$T/home/.local/state
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tazu"
CONF=$XDG_CONFIG_HOME/tazu/tazu.conf
F=$T/files
mkdir -p "$F"

# --- The files --------------------------------------------------------------
mkfifo "$F/fifo"
ln -s /dev/zero "$F/device"
mkdir "$F/folder"
truncate -s 65M "$F/huge"
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR' >"$F/binary"
printf '%070000d\n' 0 >"$F/longline"
head -c 0 /dev/null >"$F/empty"
printf 'tick 2000000\ntick 2000000\n' >"$F/ticks"
printf '# tazu 1.0.0 recording\ntick\nshot %s\nshot %s/new.png\ntick\n' "$F/victim" "$F" >"$F/shots"
echo "the player's own" >"$F/victim"
printf '# tazu 9.9.9 recording\r\nseed 3\r\ntick\r\n' >"$F/newer"
# A recording as a full disk or a file-size limit leaves it: cut at 512
# bytes, in the middle of a line.
{
  printf '# tazu 1.0.0 recording: every maze seed, clock second, key and tick\nseed 333621\nsecond 5\n'
  for i in $(seq 1 40); do printf 'down 39 0\nup 39 0\ntick\ntick\n'; done
} >"$F/whole"
(ulimit -f 1; cat "$F/whole" >"$F/cut") 2>/dev/null
cut_at=$(grep -c '' "$F/cut")

# row NAME STATUS EXPECTED COMMAND...: stderr is EXPECTED exactly (printf
# escapes), stdout is ignored, and the exit status STATUS.
row() {
  local name=$1 want_status=$2 want
  want=$(printf '%b' "$3")
  shift 3
  local before after
  before=$(find "$F" "$HOME" -print0 | sort -z | xargs -0 stat -c '%n %s %Y' | md5sum)
  timeout 20 "$@" >"$T/out" 2>"$T/err" </dev/null
  local status=$?
  after=$(find "$F" "$HOME" -print0 | sort -z | xargs -0 stat -c '%n %s %Y' | md5sum)
  local got
  got=$(cat "$T/err")
  if [[ $status != "$want_status" ]]; then
    fail "$name: exit status $status, expected $want_status; it said: $got"
  elif [[ "$got" != "$want" ]]; then
    fail "$name: said \"$got\", expected \"$want\""
  elif [[ "$before" != "$after" ]]; then
    fail "$name: the files changed"
  else
    echo "ok: $name: $status \"$got\""
  fi
}

# --- tazu-script and tazu --replay ------------------------------------------
for f in fifo device folder huge; do
  case $f in
    fifo | device) why="not a plain file" ;;
    folder) why="a folder, not a file" ;;
    huge) why="larger than 67108864 bytes" ;;
  esac
  row "script $f" 1 "tazu-script: cannot read $F/$f ($why)" "$script" "$F/$f"
  row "replay $f" 2 "tazu: cannot read the recording $F/$f ($why)" "$game" --replay "$F/$f"
done
row "script < device" 1 "tazu-script: cannot read standard input (not a plain file, pipe or terminal)" \
  bash -c 'exec "$0" </dev/zero' "$script"
row "replay binary" 2 "tazu: $F/binary: line 1: not a tazu recording" "$game" --replay "$F/binary"
row "replay empty" 2 "tazu: $F/empty: line 1: not a tazu recording" "$game" --replay "$F/empty"
row "script line too long" 2 "tazu-script: line 1: longer than 65536 bytes" "$script" "$F/longline"
row "script too many ticks" 2 \
  "tazu-script: line 2: the ticks come to more than 2160000 in all (24 hours of play), more than tazu runs: tick 2000000" \
  "$script" "$F/ticks"
row "script endless ticks" 2 \
  "tazu-script: line 2160001: the ticks come to more than 2160000 in all (24 hours of play), more than tazu runs: tick" \
  bash -c 'yes tick | "$0"' "$script"
row "script recording's shots" 0 "tazu-script: line 3: a recording writes no file: its shot lines are skipped" \
  "$script" "$F/shots"
row "script newer recording, CRLF" 0 \
  "tazu-script: line 1: made by tazu 9.9.9, newer than this one (1.0.0): it may not replay as it was played" \
  "$script" "$F/newer"
row "script cut recording" 0 \
  "tazu-script: line $cut_at is cut short, where the recording stopped: it ran to the line before" \
  "$script" "$F/cut"
# --- tazu.conf, as tazu --bindings reads it (the game says the same) ---------
# conf_row NAME EXPECTED [UP]: the settings file made by conf_NAME; the
# bindings printed bind Up to UP (default: the game's own).
conf_row() {
  local name=$1 want=$2 up=${3:-"Up, pad:dpup, pad:lefty-"}
  rm -rf "$CONF"
  "conf_$name" "$CONF"
  row "conf $name" 0 "$want" "$game" --bindings
  grep -qxF "Up = $up" "$T/out" || fail "conf $name: $(grep '^Up' "$T/out"), not Up = $up"
}
conf_fifo() { mkfifo "$1"; }
conf_device() { ln -s /dev/zero "$1"; }
conf_random() { ln -s /dev/urandom "$1"; }
conf_folder() { mkdir "$1"; }
conf_huge() { printf 'Up = W\n' >"$1"; truncate -s 2M "$1"; }
conf_binary() { printf 'Up = W\n\0\n' >"$1"; }
conf_bom() { printf '\xEF\xBB\xBFUp = W\nfullscreen = no\n' >"$1"; }
conf_crlf() { printf 'Up = W\r\nfullscreen = no\r\n' >"$1"; }
conf_case() { printf 'up = w\nFULLSCREEN = YES\nPAD-CONFIRM = EAST\nLang = EN\nScale = Auto\n' >"$1"; }
conf_twice() { printf 'scale = 2\nscale = 3\nUp = W\nup = I\nlang = en\nLANG = ja\n' >"$1"; }
conf_range() { printf 'scale = 0\nscale = 17\nscale = 2\nfullscreen = maybe\n' >"$1"; }
conf_noescape() { printf 'Up = Escape, Q, Left Ctrl\n' >"$1"; }
conf_row fifo "tazu: cannot read $CONF (not a plain file); using the default settings"
conf_row device "tazu: cannot read $CONF (not a plain file); using the default settings"
conf_row random "tazu: cannot read $CONF (not a plain file); using the default settings"
conf_row folder "tazu: cannot read $CONF (a folder, not a file); using the default settings"
conf_row huge "tazu: cannot read $CONF (larger than 1048576 bytes); using the default settings"
conf_row binary "tazu: $CONF is not a text file; using the default settings"
conf_row bom "" W
conf_row crlf "" W
conf_row case "" W
conf_row twice "tazu: $CONF:2: scale is set on line 1 already\ntazu: $CONF:6: lang is set on line 5 already\ntazu: $CONF:4: Up is bound on line 3 already" W
conf_row range "tazu: $CONF:1: scale is auto or a whole number from 1 to 16, not '0'\ntazu: $CONF:2: scale is auto or a whole number from 1 to 16, not '17'\ntazu: $CONF:4: fullscreen is yes or no, not 'maybe'"
conf_row noescape "tazu: $CONF: no key of the keyboard is left on Escape, which gives up a game (Escape = Escape, Q ...)" \
  "Escape, Q, Left Ctrl"

cmp -s "$F/victim" <(echo "the player's own") && [[ ! -e "$F/new.png" ]] ||
  fail "a recording's shot lines wrote a file"

[[ $failures -eq 0 ]] || { echo "$failures failures" >&2; exit 1; }
echo "hostile_files test passed"
