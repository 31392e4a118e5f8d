#!/usr/bin/env bash
# The game in a web browser, in one command.
#   scripts/web.sh [build]  installs what is missing, builds the libraries
#                           from Debian's sources (cached outside the clone)
#                           and makes the static site in build-web/site/
#   scripts/web.sh test     builds, then runs the browser tests; prints
#                           "N passed, N failed"
#   scripts/web.sh bench    builds, then prints the page's budgets against a
#                           bare page
#   scripts/web.sh probe    the toolchain alone: a tiny page with SDL's window
#                           surface and FreeType text, opened headless
# TAZU_JOBS=N limits the parallel jobs (default 8).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
what=${1:-build}
jobs=${TAZU_JOBS:-8}
export TAZU_JOBS=$jobs
# Debian's node keeps emscripten's JavaScript modules (acorn) here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

case "$what" in
  build|test|bench|probe) ;;
  *) echo "usage: $0 [build|test|bench|probe]" >&2; exit 2 ;;
esac

t_start=$(date +%s)
scripts/deps.sh web
if ! command -v npm >/dev/null 2>&1; then
  # Debian's node comes without npm; a node of another origin brings its own.
  if [[ $(id -u) -eq 0 ]]; then apt-get install -y --no-install-recommends npm
  else sudo apt-get install -y --no-install-recommends npm; fi
fi
prefix=$(scripts/web_deps.sh | tail -n 1)

# The browser tests' node modules, as the lockfile pins them.
node_modules() {
  local dir=$root/tests/web stamp=$root/tests/web/node_modules/.tazu-lock
  if [[ -f "$stamp" ]] && cmp -s "$stamp" "$dir/package-lock.json"; then return 0; fi
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$dir/package-lock.json" "$stamp"
}

probe() {
  local out=$root/build-web/probe
  mkdir -p "$out"
  emcc -O2 tests/web/probe/probe.c -I"$prefix/include" -I"$prefix/include/freetype2" \
    "$prefix/lib/libSDL2.a" "$prefix/lib/libfreetype.a" -o "$out/probe.js" \
    --embed-file /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf@/font.ttf
  cp tests/web/probe/index.html "$out/"
  node_modules
  node tests/web/probe/run.js "$out"
}

if [[ "$what" == probe ]]; then
  probe
  echo "web: probe done in $(( $(date +%s) - t_start )) s"
  exit 0
fi
