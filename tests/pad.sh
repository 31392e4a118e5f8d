#!/usr/bin/env bash
# A game pad and rebound keys in the real window (Xvfb with openbox): one
# session (start a game, turn, walk, climb with Shift held, read a hint,
# drop a mark, give up) played tick for tick by tazu-window-drive three
# times: on the keyboard, on virtual pads (a second one plugged in and
# pulled out mid-game with a button held), and with W A S D bound in a
# settings file. All three leave the same state, the same pictures and the
# same --record file, byte for byte. Before, --bindings prints what a
# settings file binds; last, keys typed through the X server reach the
# real game as their bindings say.
# Usage: pad.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
build=$1
src=$2
drive="$build/tazu-window-drive"
source "$src/scripts/xsession.sh"

fail() { x_fail pad "$@"; }
ok() { x_ok "$@"; }

[[ -x "$drive" ]] || fail "no $drive (a TAZU_DEV build)"
# --bindings: what a settings file makes of the bindings, as lines to paste
# back, and its bad line on standard error; no window.
x_tmpdir
mkdir -p "$XDG_CONFIG_HOME/tazu"
printf 'Up = W, pad:dpup\nMark = pad:y\nDown = Nope\n' >"$XDG_CONFIG_HOME/tazu/tazu.conf"
env -u DISPLAY -u WAYLAND_DISPLAY "$build/tazu" --bindings >"$X_TMP/bindings.out" 2>"$X_TMP/bindings.err" ||
  fail "--bindings: exit status $?"
grep -v '^#' "$X_TMP/bindings.out" >"$X_TMP/bindings.lines"
[[ "$(sed -n '1p;2p;8p' "$X_TMP/bindings.lines")" == $'Up = W, pad:dpup\nDown = Down, pad:dpdown, pad:lefty+\nMark = pad:y' ]] ||
  fail "--bindings printed: $(cat "$X_TMP/bindings.out")"
[[ "$(cat "$X_TMP/bindings.err")" == "tazu: $XDG_CONFIG_HOME/tazu/tazu.conf:3: Down: no key is called \"Nope\""* ]] ||
  fail "--bindings: the message for the bad line is: $(cat "$X_TMP/bindings.err")"
# Pasted back as the whole file, the lines give themselves again.
cp "$X_TMP/bindings.out" "$XDG_CONFIG_HOME/tazu/tazu.conf"
"$build/tazu" --bindings 2>"$X_TMP/bindings.err" | grep -v '^#' | cmp -s - "$X_TMP/bindings.lines" &&
  [[ ! -s "$X_TMP/bindings.err" ]] || fail "--bindings: its own lines do not read back alike"
ok "--bindings: $(wc -l <"$X_TMP/bindings.lines") lines, the bad line named, and they read back alike"

x_session

# session NAME UP RIGHT SHIFT SPACE ESCAPE: the session as a
# tazu-window-drive script, each game key pressed as the line given, with
# @ for down or up ("key @ Up", "pad @ 1 dpup").
session() {
  local name=$1 up=$2 right=$3 shift_=$4 space=$5 escape=$6
  cat <<END
10 ${space//@/down}
11 ${space//@/up}
20 ${right//@/down}
22 ${right//@/up}
30 ${up//@/down}
50 ${up//@/up}
60 ${shift_//@/down}
61 ${up//@/down}
63 ${up//@/up}
64 ${shift_//@/up}
75 ${space//@/down}
76 ${space//@/up}
85 ${shift_//@/down}
86 ${space//@/down}
87 ${space//@/up}
88 ${shift_//@/up}
95 shot $X_TMP/$name-play.png
95 state
100 ${escape//@/down}
101 ${escape//@/up}
110 shot $X_TMP/$name-title.png
110 state
112 quit
END
}
session keyboard "key @ Up" "key @ Right" "key @ Left Shift" "key @ Space" "key @ Escape" >"$X_TMP/keyboard.drive"
session wasd "key @ W" "key @ D" "key @ Left Shift" "key @ Space" "key @ Escape" >"$X_TMP/wasd.drive"
# The pad, plugged in once the title shows: Start starts the game, the
# stick turns, one shoulder climbs and the other marks with A. The walk is
# on a second pad, plugged in mid-game and pulled out with up held.
{
  echo "3 pad plug 1"
  echo "25 pad plug 2"
  session pad "pad @ 1 dpup" "RIGHT" "pad @ 1 leftshoulder" "pad @ 1 a" "pad @ 1 back" |
    sed -e '/^20 /s/.*/20 pad axis 1 leftx 24000/' -e '/^22 /s/.*/22 pad axis 1 leftx 0/' \
        -e '/^10 /s/.*/10 pad down 1 start/' -e '/^11 /s/.*/11 pad up 1 start/' \
        -e '/^30 /s/.*/30 pad down 2 dpup/' -e '/^50 /s/.*/50 pad unplug 2/' \
        -e '/^8[58] /s/leftshoulder/rightshoulder/'
} | sort -n -s -k1,1 >"$X_TMP/pad.drive"

run() {  # run NAME [CONFIG]: plays NAME.drive; the settings file holds CONFIG
  local name=$1
  rm -rf "$XDG_CONFIG_HOME/tazu"
  if [[ -n "${2:-}" ]]; then mkdir -p "$XDG_CONFIG_HOME/tazu" && printf '%s' "$2" >"$XDG_CONFIG_HOME/tazu/tazu.conf"; fi
  timeout 60 "$drive" --record "$X_TMP/$name.tazu" "$X_TMP/$name.drive" \
    >"$X_TMP/$name.state" 2>"$X_TMP/$name.log" || fail "$name: tazu-window-drive failed: $(cat "$X_TMP/$name.log")"
}
run keyboard
run pad
run wasd $'# WASD, and a line the game cannot read\nUp = W\nDown = S\nLeft = A\nRight = D\nEscape = Foo\n'
ok "three sessions played: $(grep -c '^down' "$X_TMP/keyboard.tazu") presses, $(grep -c '^tick' "$X_TMP/keyboard.tazu") ticks each"

# The keyboard session did what it says.
play=$(head -n1 "$X_TMP/keyboard.state")
[[ "$play" == *"Playing -1 "* && "$play" == *"HintPapers 0 "* && "$play" == *"Heading 90 "* &&
   "$play" != *"PlayerCell 0 0 0 "* ]] || fail "the keyboard session did not play as meant: $play"
for want in "down 16 1" "down 38 1" "down 32 1" "down 27 0"; do
  grep -qx "$want" "$X_TMP/keyboard.tazu" || fail "the keyboard recording lacks \"$want\""
done
ok "keyboard: a game started, turned, walked, climbed, read a hint, marked, gave up"

for name in pad wasd; do
  cmp -s "$X_TMP/keyboard.tazu" "$X_TMP/$name.tazu" ||
    fail "$name: the recording differs from the keyboard's: $(diff "$X_TMP/keyboard.tazu" "$X_TMP/$name.tazu" | head -n 6)"
  cmp -s "$X_TMP/keyboard.state" "$X_TMP/$name.state" ||
    fail "$name: the state differs: $(diff "$X_TMP/keyboard.state" "$X_TMP/$name.state")"
  for shot in play title; do
    cmp -s "$X_TMP/keyboard-$shot.png" "$X_TMP/$name-$shot.png" || fail "$name: the $shot picture differs"
  done
  ok "$name: the same recording, state and pictures as the keyboard"
done
want="tazu: $XDG_CONFIG_HOME/tazu/tazu.conf:6: Escape: no key is called \"Foo\" (Up, W, Left Shift, Keypad 8 ...); Escape keeps its keys"
[[ "$(cat "$X_TMP/wasd.log")" == "$want" ]] || fail "wasd: the message for the bad line is: $(cat "$X_TMP/wasd.log")"
ok "wasd: one message for the bad line, and Escape still gives up"
# The real game, keys typed through the X server: with D bound to Right and
# Return to Space, D and Return start a Normal game, and the recording
# holds the keys they stand for.
mkdir -p "$XDG_CONFIG_HOME/tazu"
printf 'Right = Right, D\nSpace = Space, Return\n' >"$XDG_CONFIG_HOME/tazu/tazu.conf"
x_game "$build/tazu" --record "$X_TMP/typed.tazu"
x_wait_caption "$wid" '^タズウ$' 10 || fail "title is not タズウ"
sleep 0.3
xdotool key d Return
x_wait_caption "$wid" '^タズウ-Normal\(12×12\)$' 10 || fail "D and Return did not start a Normal game"
x_close "$wid" || fail "wmctrl could not ask the window manager to close the window"
x_expect_exit_zero "$gpid" "the window manager"
[[ "$(grep -E '^(down|up) ' "$X_TMP/typed.tazu" | tr '\n' ' ')" == "down 39 0 up 39 0 down 32 0 up 32 0 " ]] ||
  fail "the recording of D and Return: $(grep -E '^(down|up) ' "$X_TMP/typed.tazu" | tr '\n' ' ')"
ok "typed D and Return started a Normal game, recorded as Right and Space"
echo "pad test passed"
