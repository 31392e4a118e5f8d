#!/bin/bash
# A bounded soak: 60000 ticks (40 minutes of play) of random keys through
# the headless game, two seeds. The ten-hour form is: tazu-soak 900000
BUILD=$(cd "$1" && pwd)
[ -x "$BUILD/tazu-soak" ] || { echo "tazu-soak not built"; exit 1; }
for seed in 1 2; do
  "$BUILD/tazu-soak" 60000 "$seed" || exit 1
done
