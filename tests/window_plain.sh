#!/usr/bin/env bash
# The window test again where the X server does not draw the picture from
# the game's memory: one that makes no pixmap of shared memory (as Xorg with
# glamor), so the game's rows are copied into one of its own (the game
# given an XShmPixmapFormat that says so); and where it keeps no copy of the
# picture at all, so that SDL's window surface shows it: a server without
# MIT-SHM, and one that refuses the game's shared memory (the game in an
# IPC namespace of its own, as a server on another machine would).
# Usage: window_plain.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../scripts/xsession.sh"
x_tmpdir
if command -v cc >/dev/null; then
  echo 'int XShmPixmapFormat(void* display) { (void)display; return 0; }' >"$X_TMP/no_shared.c"
  cc -shared -fPIC -o "$X_TMP/no_shared.so" "$X_TMP/no_shared.c" || exit 1
  WINDOW_SCALE_WRAP="env LD_PRELOAD=$X_TMP/no_shared.so" WINDOW_SCALE_NAME=window_plain-copied \
    bash "$here/window_scale.sh" "$@" || exit $?
else
  echo "no C compiler: the copied pixmap is not tried"
fi
X_XVFB_ARGS="-extension MIT-SHM" WINDOW_SCALE_NAME=window_plain-no-shm \
  bash "$here/window_scale.sh" "$@" || exit $?
if unshare --ipc true 2>/dev/null; then
  WINDOW_SCALE_WRAP="unshare --ipc" WINDOW_SCALE_NAME=window_plain-refused \
    bash "$here/window_scale.sh" "$@" || exit $?
else
  echo "no IPC namespace to be had here (unshare --ipc): the refused memory is not tried"
fi
echo "window plain test passed"
