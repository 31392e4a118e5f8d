#!/usr/bin/env bash
# The window test again where the X server keeps no copy of the picture
# for the game, so that SDL's window surface shows it: a server without
# MIT-SHM, and one that refuses the game's shared memory (the game in an
# IPC namespace of its own, as a server on another machine would).
# Usage: window_plain.sh BUILD_DIR SOURCE_DIR   (exit 77: no X server to be had)
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
status=0
X_XVFB_ARGS="-extension MIT-SHM" WINDOW_SCALE_NAME=window_plain-no-shm \
  bash "$here/window_scale.sh" "$@" || status=$?
((status == 0)) || exit "$status"
if unshare --ipc true 2>/dev/null; then
  WINDOW_SCALE_WRAP="unshare --ipc" WINDOW_SCALE_NAME=window_plain-refused \
    bash "$here/window_scale.sh" "$@" || exit $?
else
  echo "no IPC namespace to be had here (unshare --ipc): the refused memory is not tried"
fi
echo "window plain test passed"
