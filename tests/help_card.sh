#!/usr/bin/env bash
# The help card in the real window (Xvfb with openbox, driven by xdotool):
# F1 shows it, the runner's picture of it pixel for pixel; Right turns to
# its second page, which scales with the window; keys pressed meanwhile reach no game (the title stays,
# the recording holds none of them); F1 hides it. During a game the card
# stands the clock still: a six-second pause counts one second. Ctrl+Q
# quits with status 0 and the recording replays. With --lang en the card
# is in English and the recording replays in English.
# Usage: help_card.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
script="$build/tazu-script"
source "$src/scripts/xsession.sh"

fail() { x_fail help_card "$@"; }
ok() { x_ok "$@"; }

[[ -x "$game" && -x "$script" ]] || fail "build/tazu and build/tazu-script are needed"
# Room for a 2x window.
x_session 1280x1024x24
# The player's own files are never touched.
export HOME="$X_TMP/home" XDG_CONFIG_HOME="$X_TMP/home/.config"
export XDG_DATA_HOME="$X_TMP/home/.local/share" XDG_STATE_HOME="$X_TMP/home/.local/state"
rec="$X_TMP/session.tazu"
x_game "$game" --record "$rec"
x_wait_caption "$wid" '^タズウ$' 10 || fail "title is not タズウ"
sleep 0.5

take() { x_shot "$wid" "$X_TMP/$1.png" || fail "screenshot $1 failed"; }
size() { xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
wait_size() {
  local i
  for ((i = 0; i < 50; i++)); do [[ "$(size)" == "$1" ]] && return 0; sleep 0.1; done
  return 1
}
pixels_differ() {  # pixels_differ A B: how many pixels of two whole PNGs differ
  timeout 20 compare -metric AE "$1" "$2" null: 2>&1 | tr -dc '0-9'
}
# same SHOT RUNNER_SCRIPT: the window shows the runner's picture at the
# largest whole scale that fits it, centred on black, and nothing else.
same() {
  printf '%b' "$2shot $X_TMP/$1-runner.png\n" | "$script" >/dev/null ||
    fail "the runner could not draw $1"
  local wh scale n
  wh=$(size)
  scale=$(awk -v s="$wh" 'BEGIN { split(s, a, "x"); x = int(a[1] / 320); y = int(a[2] / 400);
                                  print (x < y ? x : y) }')
  timeout 20 convert "$X_TMP/$1-runner.png" -scale "$((scale * 100))%" -background black \
    -gravity center -extent "$wh" "$X_TMP/$1-expected.png" || fail "convert failed"
  n=$(pixels_differ "$X_TMP/$1.png" "$X_TMP/$1-expected.png")
  [[ "${n:-1}" == 0 ]] ||
    fail "$1: ${n:-?} pixels differ from the runner's picture at ${scale}x ($1.png, $1-expected.png)"
}

take title
xdotool key F1
sleep 0.4
take card1
same card1 'tick\npress F1\n'
ok "F1 shows the card, as the runner draws it"

xdotool key space Left Right Right
sleep 0.4
take card2
same card2 'tick\npress F1\npress Right\n'
ok "Left and Right turn its pages; Space went to the card"

# It scales with the picture: at 700x900 the runner's card at 2x, centred.
opened=$(size)
xdotool windowsize "$wid" 700 900
wait_size 700x900 || fail "the window did not take the size 700x900 (it is $(size))"
sleep 0.5
take card2-big
same card2-big 'tick\npress F1\npress Right\n'
xdotool windowsize "$wid" "${opened%x*}" "${opened#*x}"
wait_size "$opened" || fail "the window did not go back to $opened (it is $(size))"
sleep 0.5
ok "the card scales with the window: 2x in 700x900"

xdotool key F1
sleep 0.4
take hidden
n=$(pixels_differ "$X_TMP/title.png" "$X_TMP/hidden.png")
[[ "${n:-1}" == 0 ]] || fail "F1 did not bring back the title as it was ($n pixels differ)"
x_caption "$wid" | grep -qx 'タズウ' || fail "a key on the card reached the game: $(x_caption "$wid")"
ok "F1 hides it; the title is as it was"

# A game, then six seconds under the card. The play around the pause is
# timed: each stretch counts at most one second per second begun, the
# pause one in all, and the game's first tick one more unless the clock's
# second is the one last counted (the title does not count). Each stretch is timed from before its key is sent to
# after the game is seen to have acted on it, so a loaded machine's delays
# only widen the bound.
now() { date +%s.%N; }
t0=$(now)
xdotool key space
x_wait_caption "$wid" '^タズウ-Easy\(10×10\)$' 10 || fail "Space did not start a game"
sleep 1
take before-card
xdotool key F1
for ((i = 0; i < 50; i++)); do
  take card-up
  n=$(pixels_differ "$X_TMP/before-card.png" "$X_TMP/card-up.png")
  [[ "${n:-0}" -gt 1000 ]] && break
  sleep 0.1
done
t1=$(now)
[[ "${n:-0}" -gt 1000 ]] || fail "F1 in play did not show the card"
sleep 6
t2=$(now)
xdotool key Escape
sleep 0.5
take play
n=$(pixels_differ "$X_TMP/card1.png" "$X_TMP/play.png")
[[ "${n:-0}" -gt 1000 ]] || fail "Escape did not hide the card (play.png)"
x_caption "$wid" | grep -q 'Easy' || fail "Escape on the card reached the game"
ok "Escape hides the card and leaves the game alone"

xdotool key ctrl+q
x_wait_exit "$gpid" 10
t3=$(now)
[[ "$X_STATUS" == 0 ]] || fail "Ctrl+Q: status $X_STATUS (124: still running after 10 s)"
ok "Ctrl+Q quits, status 0"

grep -qE '^(down|up) (112|27) ' "$rec" && fail "the recording holds F1 or Escape"
[[ $(grep -c '^down 32 ' "$rec") == 1 ]] || fail "the recording holds more than the one Space"
seconds=$( (cat "$rec"; echo state) | "$script" | sed -n 's/^ElapsedSeconds=//p')
[[ -n "$seconds" ]] || fail "the recording does not replay"
most=$(awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" \
  'function up(x) { return x == int(x) ? x : int(x) + 1 } BEGIN { print 1 + up(b - a) + up(d - c) + 1 }')
[[ "$seconds" -le "$most" ]] ||
  fail "$seconds seconds counted, at most $most for the play around a 6 s pause"
ok "the recording replays: $seconds seconds counted (at most $most), the pause as one"
# In English: the caption and the card in English, as the runner draws
# them, and a recording that replays in English.
rec="$X_TMP/english.tazu"
x_game --log "$X_TMP/game-en.log" "$game" --lang en --record "$rec"
x_wait_caption "$wid" '^Tazu$' 10 || fail "the English title is not Tazu"
sleep 0.5
xdotool key F1
sleep 0.4
take card-en
same card-en 'lang en\ntick\npress F1\n'
xdotool key ctrl+q
x_wait_exit "$gpid" 10
[[ "$X_STATUS" == 0 ]] || fail "Ctrl+Q in English: status $X_STATUS"
[[ "$(grep -v '^#' "$rec" | grep -v '^seed' | head -n1)" == "lang en" ]] ||
  fail "the English recording does not begin with lang en"
ok "in English: caption Tazu, the card as the runner draws it, the recording says lang en"
echo "help card test passed"
