#!/usr/bin/env bash
# The window test again where the X server does not draw the picture from
# the game's memory: one that makes no pixmap of shared memory (as Xorg with
# glamor), so the game's rows are copied into one of its own (the game
# given an XShmPixmapFormat that says so); and where it keeps no copy of the
# picture at all, so that SDL's window surface shows it: a server without
# MIT-SHM, and one that refuses the game's shared memory (the game in an
# IPC namespace of its own, as a server on another machine would). The
# three run side by side, each on its own server.
# Usage: window_plain.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../scripts/xsession.sh"
x_tmpdir
names=() pids=()
run() {  # run NAME [VAR=VALUE...]: the window test so, its output in $X_TMP/NAME.log
  local name=$1
  shift
  env "$@" WINDOW_SCALE_NAME="window_plain-$name" bash "$here/window_scale.sh" "$build" "$src" \
    >"$X_TMP/$name.log" 2>&1 &
  names+=("$name") pids+=($!)
}
build=$1 src=$2
if command -v cc >/dev/null; then
  echo 'int XShmPixmapFormat(void* display) { (void)display; return 0; }' >"$X_TMP/no_shared.c"
  cc -shared -fPIC -o "$X_TMP/no_shared.so" "$X_TMP/no_shared.c" || exit 1
  run copied WINDOW_SCALE_WRAP="env LD_PRELOAD=$X_TMP/no_shared.so"
else
  echo "no C compiler: the copied pixmap is not tried"
fi
run no-shm X_XVFB_ARGS="-extension MIT-SHM"
if unshare --ipc true 2>/dev/null; then
  run refused WINDOW_SCALE_WRAP="unshare --ipc"
else
  echo "no IPC namespace to be had here (unshare --ipc): the refused memory is not tried"
fi
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}"
  s=$?
  echo "== ${names[$i]}"
  cat "$X_TMP/${names[$i]}.log"
  # A skip (77) anywhere is the whole test's; a failure wins over it.
  if ((s != 0 && status != 1)); then status=$s; fi
done
((status == 0)) && echo "window plain test passed"
exit "$status"
