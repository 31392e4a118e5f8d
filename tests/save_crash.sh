#!/usr/bin/env bash
# The bests file survives crashes and rivals: a process saving results in a
# loop is killed with SIGKILL at random moments, and after each kill the
# file reads back whole with every result whose save had returned (and at
# most the one under way besides); then four processes saving 100 results
# each at once leave all 400. Everything lives in a temporary HOME.
#   TAZU_KILLS=500 bash tests/save_crash.sh build .   # the long run
# Usage: save_crash.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
tool="$build/tazu-save-loop"
[[ -x "$tool" ]] || { echo "FAIL: no $tool" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tazu-crash.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" \
  XDG_CONFIG_HOME="$tmp/home/.config" XDG_STATE_HOME="$tmp/home/.local/state"
mkdir -p "$HOME"
kills=${TAZU_KILLS:-30}
kept=1000  # the games the file keeps; the oldest go first
fail() { echo "FAIL: $*" >&2; exit 1; }

: >"$tmp/saved"
for ((k = 1; k <= kills; k++)); do
  base=$((k * 1000000))
  # Emptied here, not by the saver's redirection: a saver killed before it
  # got as far as opening them would leave the last kill's lines to be
  # counted again.
  : >"$tmp/out"
  : >"$tmp/err"
  "$tool" save "$base" 100000 >>"$tmp/out" 2>>"$tmp/err" &
  pid=$!
  sleep "0.0$((RANDOM % 60 + 5))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [[ -s "$tmp/err" ]] && fail "kill $k: the saver said: $(cat "$tmp/err")"
  sed -n 's/^saved //p' "$tmp/out" >>"$tmp/saved"
  n=$(grep -c '^saved ' "$tmp/out")
  "$tool" check >"$tmp/check" || fail "kill $k: the file does not read back: $(head -n1 "$tmp/check")"
  tail -n +2 "$tmp/check" >"$tmp/file"
  # A save that had renamed its file but not yet said so may be there too.
  # It counts as kept from then on.
  [[ "$(tail -n1 "$tmp/file")" == "$((base + n))" ]] && echo $((base + n)) >>"$tmp/saved"
  total=$(grep -c '' "$tmp/saved")
  want=$((total < kept ? total : kept))
  tail -n "$want" "$tmp/saved" | cmp -s - "$tmp/file" ||
    fail "kill $k: the file holds $(grep -c '' "$tmp/file") results, not the last $want of the $total saved"
done
# A killed save may leave its temporary file; the next save clears it.
left=$(ls "$XDG_DATA_HOME/tazu" | grep -c '^bests\.tmp-')
[[ $left -le 1 ]] || fail "$left temporary files are left from the killed saves"
echo "ok: $kills kills at random moments, $(grep -c '' "$tmp/saved") saves returned, every one kept (the file keeps the last $kept)"

# Four at once, 100 each, on a fresh file.
rm -rf "$XDG_DATA_HOME/tazu"
pids=()
for p in 1 2 3 4; do
  "$tool" save $((p * 1000)) 100 >"$tmp/four-$p" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a saver failed: $(cat "$tmp"/four-*)"; done
"$tool" check >"$tmp/check" || fail "after four savers the file does not read back: $(head -n1 "$tmp/check")"
n=$(tail -n +2 "$tmp/check" | sort -u | grep -c '')
[[ $n -eq 400 ]] || fail "four savers of 100 results each left $n"
echo "ok: four savers at once, 100 results each: all 400 kept"
