#!/usr/bin/env bash
# The help card as a new player and a pad player meet it, in the real window
# (Xvfb with openbox): the first start, with no settings file, opens the
# card over the title and the second does not; on a virtual pad Start opens
# the card in play, the d-pad turns its page and B closes it, the game going
# on where it was; a window minimised in play waits under the card, its
# clock counting at most a second, until Escape closes it; with
# pause-unfocused = no it plays on.
# Usage: card_and_pause.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
script="$build/tazu-script"
drive="$build/tazu-window-drive"
golden="$src/tests/golden"
source "$src/scripts/xsession.sh"

fail() { x_fail card_and_pause "$@"; }
ok() { x_ok "$@"; }

[[ -x "$game" && -x "$script" && -x "$drive" ]] || fail "tazu, tazu-script and tazu-window-drive are needed"
x_session
conf="$XDG_CONFIG_HOME/tazu/tazu.conf"

# shows NAME PNG: the window shows PNG (320x400, the window at --scale 1).
shows() {
  local i
  for ((i = 0; i < 5; i++)); do x_shot "$wid" "$X_TMP/$1.png" 2>/dev/null && break; sleep 0.3; done
  [[ -s "$X_TMP/$1.png" ]] || fail "screenshot $1 failed"
  local n
  n=$(x_diff "$X_TMP/$1.png" "$2" 0 0 320 400)
  [[ "$n" == 0 ]]
}
# shown NAME PNG: waits until the window shows PNG (into NAME.png).
shown() { x_wait_picture "$wid" "$X_TMP/$1.png" "$2" 0 0 320 400; }
quit() {
  x_close "$wid" || fail "wmctrl could not ask the window manager to close the window"
  x_expect_exit_zero "$gpid" "the window manager"
}

# The first start: the card, page 1, over the title; the settings written.
# Each start is judged by the picture it comes to: the title, or the card.
printf 'tick\nshot %s\n' "$X_TMP/title-runner.png" | "$script" >/dev/null || fail "the runner drew no title"
x_first_start
x_game "$game" --scale 1 --no-save
shown no-save-first "$X_TMP/title-runner.png" ||
  fail "with --no-save (no settings written) the title did not show (no-save-first.png)"
shows no-save-first "$golden/card-ja-1.png" && fail "with --no-save (no settings written) the card opened"
quit
x_game "$game" --scale 1
shown first "$golden/card-ja-1.png" || fail "the first start does not show the card's first page (first.png)"
[[ -f "$conf" ]] || fail "the first start wrote no settings file"
quit
x_game "$game" --scale 1
shown second "$X_TMP/title-runner.png" || fail "the second start does not show the title (second.png)"
quit
ok "the first start opens the card over the title, the second does not, nor a start that writes no settings"

# A pad: Start starts a game; in play it opens the card (the game paused),
# Right turns to page 2, B closes it; the game is where it was.
cat >"$X_TMP/pad.drive" <<END
3 pad plug 1
10 pad down 1 start
11 pad up 1 start
20 pad down 1 dpup
21 pad up 1 dpup
40 state
45 pad down 1 start
46 pad up 1 start
50 state
55 pad down 1 dpright
56 pad up 1 dpright
60 shot $X_TMP/pad-card-2.png
100 state
105 pad down 1 b
106 pad up 1 b
110 state
120 quit
END
"$drive" "$X_TMP/pad.drive" >"$X_TMP/pad.states" 2>"$X_TMP/pad.err" || fail "the pad session failed: $(cat "$X_TMP/pad.err")"
mapfile -t states <"$X_TMP/pad.states"
[[ ${#states[@]} == 4 ]] || fail "the pad session wrote ${#states[@]} states: $(cat "$X_TMP/pad.states")"
field() { sed -E "s/.* $2 ([^ ]+).*/\1/" <<<"${states[$1]}"; }
where() { sed -E 's/^tick [0-9]+ //; s/ ElapsedSeconds [0-9]+//; s/ Card [01] .*//' <<<"${states[$1]}"; }
[[ $(field 0 Playing) == -1 && $(field 0 Card) == 0 ]] || fail "Start did not start a game: ${states[0]}"
[[ $(field 1 Card) == 1 && $(field 2 Card) == 1 ]] || fail "Start in play did not open the card: ${states[1]}"
[[ $(field 3 Card) == 0 ]] || fail "B did not close the card: ${states[3]}"
[[ "$(where 0)" == "$(where 1)" && "$(where 1)" == "$(where 3)" ]] ||
  fail "the game moved under the card: ${states[0]} / ${states[3]}"
(( $(field 3 ElapsedSeconds) - $(field 1 ElapsedSeconds) <= 1 )) ||
  fail "the clock counted more than a second under the card: ${states[1]} / ${states[3]}"
n=$(x_diff "$X_TMP/pad-card-2.png" "$golden/card-ja-2.png" 0 0 320 400)
[[ "$n" == 0 ]] || fail "Right on the pad did not turn the card to page 2 ($n pixels differ, pad-card-2.png)"
ok "pad: Start opens the card in play, the d-pad turns its page, B closes it, the game where it was"

# Minimised in play: the game waits under the card, its clock still.
recs="$XDG_STATE_HOME/tazu/recordings"
seconds() {  # the clock of the game under way, from its kept recording
  local rec
  rec=$(ls "$recs"/*.tazu 2>/dev/null | tail -n1)
  [[ -n "$rec" ]] || return 1
  { cat "$rec"; echo; echo state; } | "$script" 2>/dev/null | sed -n 's/^ElapsedSeconds=//p' | tail -n1
}
x_game "$game" --scale 1
shown start "$X_TMP/title-runner.png" || fail "the game did not show the title (start.png)"
xdotool key --window "$wid" space
x_wait_caption "$wid" '^タズウ-Easy' 10 || fail "Space did not start a game"
# The kept recording holds the game once its first second is written.
end=$((SECONDS + $(x_limit 10)))
until before=$(seconds) && [[ -n $before ]]; do
  ((SECONDS < end)) || fail "no kept recording of the game"
  sleep 0.2
done
xdotool windowminimize --sync "$wid" || fail "xdotool could not minimise the window"
sleep 6
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowmap --sync "$wid"
shown unminimised "$golden/card-ja-1.png" || fail "the window came back without the card (unminimised.png)"
xdotool key --window "$wid" Escape
sleep 0.3
after=$(seconds) || fail "no kept recording of the game"
# One second for the pause at most, and up to two for the moments around it.
(( after - before <= 3 )) || fail "the clock counted $((after - before)) s over a 6 s minimised pause"
printf 'pause-unfocused = no\n' >"$conf"
quit
ok "minimised in play for 6 s: the card, and the clock counted $((after - before)) s around it"

# With pause-unfocused = no the game plays on behind another window.
x_game "$game" --scale 1
shown start2 "$X_TMP/title-runner.png" || fail "the game did not show the title (start2.png)"
xdotool key --window "$wid" space
x_wait_caption "$wid" '^タズウ-Easy' 10 || fail "Space did not start a game"
xdotool windowminimize --sync "$wid" || fail "xdotool could not minimise the window"
sleep 0.5
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowmap --sync "$wid"
sleep 0.5
shows kept-on "$golden/card-ja-1.png" && fail "with pause-unfocused = no the card opened"
quit
ok "pause-unfocused = no: no card when the window is minimised"
echo "card_and_pause test passed"
