#!/usr/bin/env bash
# Bad starts: with no display, with a display that cannot be opened, and
# with no Japanese font, the game says so in one line, exits non-zero and
# does not crash (no signal, no sanitizer report).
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

# expect_bad_start NAME WORD-REGEX ENV...: runs the game with that
# environment, expects one line of output matching WORD-REGEX and an exit
# status from 1 to 127 (124 is the time limit: the game kept running).
expect_bad_start() {
  local name=$1 want=$2
  shift 2
  local out="$X_TMP/$name.out" rc=0
  timeout -k 5 15 env -u SDL_VIDEODRIVER "$@" "$game" >"$out" 2>&1 </dev/null || rc=$?
  local lines
  lines=$(grep -c '' "$out" || true)
  if [[ $rc -eq 0 ]]; then
    fail "$name: exit status 0, expected non-zero"
  elif [[ $rc -eq 124 || $rc -eq 137 ]]; then
    fail "$name: the game was still running after 15 s"
  elif [[ $rc -ge 128 ]]; then
    fail "$name: exit status $rc, a crash (signal $((rc - 128)))"
  elif [[ $lines -ne 1 ]]; then
    fail "$name: $lines lines of output, expected one"
  elif grep -qE 'Sanitizer|runtime error' "$out"; then
    fail "$name: a sanitizer report"
  elif ! grep -qE "$want" "$out"; then
    fail "$name: the message does not match /$want/"
  else
    ok "$name: status $rc, \"$(cat "$out")\""
    return 0
  fi
  echo "  output was:" >&2
  sed 's/^/  | /' "$out" >&2
}

expect_bad_start no-display '[Dd]isplay|DISPLAY' -u DISPLAY -u WAYLAND_DISPLAY
expect_bad_start unreachable-display '[Dd]isplay|DISPLAY' -u WAYLAND_DISPLAY DISPLAY=:65000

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
  expect_bad_start no-font 'fonts-ipafont-mincho' FONTCONFIG_FILE="$X_TMP/fonts.conf" \
    FONTCONFIG_PATH="$X_TMP" XDG_CACHE_HOME="$X_TMP/fc-cache"
else
  echo "note: no X server; the font case runs without a display"
  expect_bad_start no-font 'fonts-ipafont-mincho' -u DISPLAY -u WAYLAND_DISPLAY \
    FONTCONFIG_FILE="$X_TMP/fonts.conf" FONTCONFIG_PATH="$X_TMP" XDG_CACHE_HOME="$X_TMP/fc-cache"
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures bad start(s) not handled" >&2
  exit 1
fi
echo "bad starts test passed"
