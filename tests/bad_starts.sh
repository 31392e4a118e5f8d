#!/usr/bin/env bash
# The command line and bad starts, as a table: --help and --version answer
# without a window; a bad argument, no display, a display that cannot be
# opened, a recording that cannot be written and no Japanese font each give
# their own one-line message and exit status, never a crash (no signal, no
# sanitizer report).
# Usage: bad_starts.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
src=$2
game="$build/tazu"
source "$src/scripts/xsession.sh"
x_tmpdir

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
expect record-twice         2 "tazu: --record given twice; see 'tazu --help'" "${none[@]}" -- --record a --record b
expect record-unwritable    1 "tazu: cannot write the recording $unwritable: No such file or directory" \
                                                                                   "${gone[@]}" -- --record "$unwritable"
expect no-display           1 "tazu: no display found; start it from a desktop session, or under a virtual X server with: xvfb-run $self" \
                                                                                   "${none[@]}"
expect unreachable-display  1 "tazu: cannot open display :65000; check that its server is running and that DISPLAY names it, $advice" \
                                                                                   "${gone[@]}"
expect unreachable-display-recording 1 "tazu: cannot open display :65000; *" "${gone[@]}" -- --record "$X_TMP/gone.tazu"

# --help: the usage, the options and the keys by phase on standard output,
# status 0, and no window (there is no display to open one on).
rc=0
env -u SDL_VIDEODRIVER "${none[@]}" "$game" --help >"$X_TMP/help.out" 2>"$X_TMP/help.err" </dev/null || rc=$?
if [[ $rc -ne 0 ]]; then
  fail "help: exit status $rc"
elif [[ -s "$X_TMP/help.err" ]]; then
  fail "help: wrote to standard error: $(cat "$X_TMP/help.err")"
elif [[ "$(head -n1 "$X_TMP/help.out")" != "usage: tazu [--seed N] [--record FILE] [--no-save]" ]]; then
  fail "help: the first line is not the usage: $(head -n1 "$X_TMP/help.out")"
else
  missing=""
  for want in "--record FILE" "--seed N" "--no-save" "--replay FILE" "--scores" "--help" "--version" "title" "Left/Right choose Easy, Normal or Hard" \
              "Space starts a game" "play" "Shift+Up/Shift+Down climb" "Shift+Space drops or lifts a mark" \
              "Escape gives up" "after the goal  Space or Escape returns to the title"; do
    grep -qF -- "$want" "$X_TMP/help.out" || missing+=" \"$want\""
  done
  if [[ -n "$missing" ]]; then fail "help: lacks$missing"; else ok "help: status 0, $(wc -l <"$X_TMP/help.out") lines"; fi
fi
# A recording that cannot be started creates nothing; one that was opened
# before the display failed holds the header and the first seed.
[[ ! -e "$X_TMP/no-such-dir" ]] || fail "record-unwritable: created $X_TMP/no-such-dir"
if [[ "$(head -n1 "$X_TMP/gone.tazu" 2>/dev/null)" == "# tazu $version recording"* ]]; then
  ok "the recording of a start without a display has its header"
else
  fail "the recording of a start without a display does not begin with its header"
fi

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
    FONTCONFIG_PATH="$X_TMP" XDG_CACHE_HOME="$X_TMP/fc-cache"
else
  echo "note: no X server; the font case runs without a display"
  expect no-font 1 "*fonts-ipafont-mincho*" "${none[@]}" \
    FONTCONFIG_FILE="$X_TMP/fonts.conf" FONTCONFIG_PATH="$X_TMP" XDG_CACHE_HOME="$X_TMP/fc-cache"
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures bad start(s) not handled" >&2
  exit 1
fi
echo "bad starts test passed"
