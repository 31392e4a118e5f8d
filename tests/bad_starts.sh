#!/usr/bin/env bash
# The command line and bad starts, as a table: --help and --version answer
# without a window; a bad argument, no display, an empty DISPLAY, a display
# or Wayland display that cannot be opened, a recording that cannot be
# written and no Japanese font each give their own one-line message and exit
# status, never a crash (no signal, no sanitizer report); a start that fails
# leaves an earlier recording as it was and creates no new one.
# Usage: bad_starts.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
src=$2
game="$build/tazu"
source "$src/scripts/xsession.sh"
x_tmpdir
cd "$X_TMP" || exit 1  # where a mistaken relative FILE would appear

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

[[ -x "$game" ]] || { echo "FAIL: no game binary at $game" >&2; exit 1; }

# expect NAME STATUS LINE [ENV...] [-- ARG...]: runs the game with that
# environment (env's VAR=VALUE and -u VAR) and those arguments; expects the
# exit status STATUS and one line of output (standard output and error
# together) that matches the glob LINE.
expect() {
  local name=$1 status=$2 want=$3
  shift 3
  local envs=() args=()
  while [[ $# -gt 0 && "$1" != -- ]]; do envs+=("$1"); shift; done
  [[ $# -gt 0 ]] && shift
  args=("$@")
  local out="$X_TMP/$name.out" rc=0
  timeout -k 5 15 env -u SDL_VIDEODRIVER "${envs[@]}" "$game" "${args[@]}" >"$out" 2>&1 </dev/null || rc=$?
  local lines line
  lines=$(grep -c '' "$out" || true)
  line=$(head -n1 "$out")
  if [[ $rc -eq 124 || $rc -eq 137 ]]; then
    fail "$name: the game was still running after 15 s"
  elif [[ $rc -ge 128 ]]; then
    fail "$name: exit status $rc, a crash (signal $((rc - 128)))"
  elif grep -qE 'Sanitizer|runtime error' "$out"; then
    fail "$name: a sanitizer report"
  elif [[ $rc -ne $status ]]; then
    fail "$name: exit status $rc, expected $status"
  elif [[ $lines -ne 1 ]]; then
    fail "$name: $lines lines of output, expected one"
  elif [[ "$line" != $want ]]; then
    fail "$name: the message does not match \"$want\""
  else
    ok "$name: status $rc, \"$line\""
    return 0
  fi
  echo "  output was:" >&2
  sed 's/^/  | /' "$out" >&2
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
none=(-u DISPLAY -u WAYLAND_DISPLAY)  # no display at all
gone=(-u WAYLAND_DISPLAY DISPLAY=:65000)  # a display with no server
unwritable="$X_TMP/no-such-dir/bug.tazu"
self=$(readlink -f "$game")  # the game names its own path in its advice
advice="or use a virtual X server: xvfb-run $self"

#      name                 status  the one line                                   environment -- arguments
expect version              0 "tazu $version"                                      "${none[@]}" -- --version
expect unknown-option       2 "tazu: unknown option '-x'; see 'tazu --help'"       "${none[@]}" -- -x
expect unknown-long-option  2 "tazu: unknown option '--fullscreen'; see 'tazu --help'" "${none[@]}" -- --fullscreen
expect unexpected-argument  2 "tazu: unexpected argument 'foo'; see 'tazu --help'" "${none[@]}" -- foo
expect record-without-file  2 "tazu: --record needs a FILE; see 'tazu --help'"    "${none[@]}" -- --record
expect lang-without-code    2 "tazu: --lang needs a CODE; see 'tazu --help'"      "${none[@]}" -- --lang
expect lang-unknown         2 "tazu: no language 'xx' (there are: ja, en); see 'tazu --help'" "${none[@]}" -- --lang xx
expect lang-twice           2 "tazu: --lang given twice; see 'tazu --help'"        "${none[@]}" -- --lang en --lang=ja
expect record-twice         2 "tazu: --record given twice; see 'tazu --help'" "${none[@]}" -- --record a --record b
expect pad-confirm-missing  2 "tazu: --pad-confirm needs south or east; see 'tazu --help'" "${none[@]}" -- --pad-confirm
expect pad-confirm-west     2 "tazu: --pad-confirm takes south or east, not 'west'; see 'tazu --help'" \
                                                                                   "${none[@]}" -- --pad-confirm=west
expect pad-confirm-twice    2 "tazu: --pad-confirm given twice; see 'tazu --help'" "${none[@]}" -- --pad-confirm east --pad-confirm south
expect record-unwritable    1 "tazu: cannot write the recording $unwritable: No such file or directory" \
                                                                                   "${gone[@]}" -- --record "$unwritable"
expect record-directory     1 "tazu: cannot write the recording $X_TMP: Is a directory" "${gone[@]}" -- --record "$X_TMP"
expect record-option        2 "tazu: --record needs a FILE, not the option '--help' (a file of that name: --record=./--help); see 'tazu --help'" \
                                                                                   "${none[@]}" -- --record --help
expect record-empty         2 "tazu: --record needs a FILE; see 'tazu --help'"    "${none[@]}" -- --record=
expect help-extra           2 "tazu: --help takes no other argument; see 'tazu --help'" "${none[@]}" -- --help -x
expect version-extra        2 "tazu: --version takes no other argument; see 'tazu --help'" "${none[@]}" -- --version extra
expect version-after        2 "tazu: --version takes no other argument; see 'tazu --help'" "${none[@]}" -- --record a.tazu --version
scale_range="tazu: --scale needs a whole number from 1 to 16; see 'tazu --help'"
expect scale-without-number 2 "$scale_range"                                       "${none[@]}" -- --scale
expect scale-zero           2 "$scale_range"                                       "${none[@]}" -- --scale 0
expect scale-too-big        2 "$scale_range"                                       "${none[@]}" -- --scale=17
expect scale-not-a-number   2 "$scale_range"                                       "${none[@]}" -- --scale 2x
expect scale-negative       2 "$scale_range"                                       "${none[@]}" -- --scale -2
expect scale-twice          2 "tazu: --scale given twice; see 'tazu --help'"      "${none[@]}" -- --scale 1 --scale=2
expect no-display           1 "tazu: no display found; start it from a desktop session, or under a virtual X server with: xvfb-run $self" \
                                                                                   "${none[@]}"
expect empty-display        1 "tazu: no display found (DISPLAY is empty); start it from a desktop session, or under a virtual X server with: xvfb-run $self" \
                                                                                   -u WAYLAND_DISPLAY DISPLAY=
expect unreachable-display  1 "tazu: cannot open display :65000; check that its server is running and that DISPLAY names it, $advice" \
                                                                                   "${gone[@]}"
expect unreachable-wayland  1 "tazu: cannot open Wayland display wayland-tazu-none; check that its compositor is running and that WAYLAND_DISPLAY names it, $advice" \
                                                                                   -u DISPLAY WAYLAND_DISPLAY=wayland-tazu-none XDG_RUNTIME_DIR="$X_TMP"
expect wayland-without-runtime-dir 1 "tazu: cannot open Wayland display wayland-tazu-none (XDG_RUNTIME_DIR is not set); check that its compositor is running and that WAYLAND_DISPLAY names it, $advice" \
                                                                                   -u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-tazu-none
expect unreachable-both     1 "tazu: cannot open display :65000 nor Wayland display wayland-tazu-none; check that their servers are running and that DISPLAY and WAYLAND_DISPLAY name them, $advice" \
                                                                                   DISPLAY=:65000 WAYLAND_DISPLAY=wayland-tazu-none XDG_RUNTIME_DIR="$X_TMP"
# An earlier recording survives a relaunch that fails, and a failed start
# makes no file.
earlier="$X_TMP/earlier.tazu"
printf '# an earlier bug\ntick\n' >"$earlier"
cp "$earlier" "$X_TMP/earlier.copy"
expect unreachable-display-recording 1 "tazu: cannot open display :65000; *" "${gone[@]}" -- --record "$earlier"
expect no-display-recording 1 "tazu: no display found; *" "${none[@]}" -- --record "$X_TMP/new.tazu"
cmp -s "$earlier" "$X_TMP/earlier.copy" || fail "a failed start changed the earlier recording"
[[ ! -e "$X_TMP/new.tazu" ]] || fail "a failed start created its recording"
[[ ! -e "$X_TMP/--help" && ! -e "$X_TMP/a.tazu" ]] || fail "a refused command line created a file"
if [[ $(id -u) -ne 0 ]]; then
  printf 'kept\n' >"$X_TMP/readonly.tazu"
  chmod 444 "$X_TMP/readonly.tazu"
  expect record-read-only   1 "tazu: cannot write the recording $X_TMP/readonly.tazu: Permission denied" \
                                                                                   "${gone[@]}" -- --record "$X_TMP/readonly.tazu"
  [[ "$(cat "$X_TMP/readonly.tazu")" == kept ]] || fail "record-read-only: the file changed"
fi

# --help: the usage, the options and the keys by phase on standard output,
# status 0, and no window (there is no display to open one on).
rc=0
env -u SDL_VIDEODRIVER "${none[@]}" "$game" --help >"$X_TMP/help.out" 2>"$X_TMP/help.err" </dev/null || rc=$?
if [[ $rc -ne 0 ]]; then
  fail "help: exit status $rc"
elif [[ -s "$X_TMP/help.err" ]]; then
  fail "help: wrote to standard error: $(cat "$X_TMP/help.err")"
elif [[ "$(head -n1 "$X_TMP/help.out")" != "usage: tazu [--scale N] [--lang CODE] [--seed N] [--record FILE] [--no-save]" ]]; then
  fail "help: the first line is not the usage: $(head -n1 "$X_TMP/help.out")"
else
  missing=""
  for want in "--scale N" "--record FILE" "--lang CODE" "--seed N" "--no-save" "--replay FILE" "--scores" "--help" "--version" \
              "F1 shows or hides the help card" "Ctrl+Q quits" "title" "Left/Right choose Easy, Normal or Hard" \
              "replay          Space pauses and resumes" \
              "Space starts a game" "play" "Shift+Up/Shift+Down climb" "Shift+Space drops or lifts a mark" \
              "Escape gives up" "after the goal  Space or Escape returns to the title" \
              "--bindings" "--pad-confirm south|east" "d-pad, left stick  the arrow keys" \
              "shoulder (held)    Shift" "X or Y             Shift+Space" "Back (Select)      Escape" \
              "Start              Space on the title" "tazu.conf"; do
    grep -qF -- "$want" "$X_TMP/help.out" || missing+=" \"$want\""
  done
  if [[ -n "$missing" ]]; then fail "help: lacks$missing"; else ok "help: status 0, $(wc -l <"$X_TMP/help.out") lines"; fi
fi
[[ ! -e "$X_TMP/no-such-dir" ]] || fail "record-unwritable: created $X_TMP/no-such-dir"

# No Japanese font: a fontconfig set-up with no font directories at all.
mkdir -p "$X_TMP/fc-cache"
cat >"$X_TMP/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <cachedir>$X_TMP/fc-cache</cachedir>
</fontconfig>
CONF
# With a display if one can be had, so that only the font is missing.
if x_have_tools && x_start; then
  expect no-font 1 "*fonts-ipafont-mincho*" FONTCONFIG_FILE="$X_TMP/fonts.conf" \
    FONTCONFIG_PATH="$X_TMP" XDG_CACHE_HOME="$X_TMP/fc-cache" -- --record "$earlier"
else
  echo "note: no X server; the font case runs without a display"
  expect no-font 1 "*fonts-ipafont-mincho*" "${none[@]}" \
    FONTCONFIG_FILE="$X_TMP/fonts.conf" FONTCONFIG_PATH="$X_TMP" XDG_CACHE_HOME="$X_TMP/fc-cache" \
    -- --record "$earlier"
fi
cmp -s "$earlier" "$X_TMP/earlier.copy" || fail "no-font: the start without a font changed the earlier recording"

# No font for the translations: only the Japanese face's own directory.
japanese=$(readlink -f "$(fc-match -f '%{file}' IPAMincho 2>/dev/null)")
sed "s|<cachedir>|<dir>$(dirname "$japanese")</dir><cachedir>|" "$X_TMP/fonts.conf" >"$X_TMP/ja-only.conf"
if [[ -n "${DISPLAY:-}" ]]; then
  expect no-latin-font 1 "*fonts-dejavu-core*" FONTCONFIG_FILE="$X_TMP/ja-only.conf" \
    FONTCONFIG_PATH="$X_TMP" XDG_CACHE_HOME="$X_TMP/fc-cache" -- --lang en
else
  expect no-latin-font 1 "*fonts-dejavu-core*" "${none[@]}" FONTCONFIG_FILE="$X_TMP/ja-only.conf" \
    FONTCONFIG_PATH="$X_TMP" XDG_CACHE_HOME="$X_TMP/fc-cache" -- --lang en
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures bad start(s) not handled" >&2
  exit 1
fi
echo "bad starts test passed"
