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
# TAZU_JOBS=N limits the parallel jobs (default 8). The libraries and the
# compiles are kept outside the clone, so a fresh clone builds in seconds;
# TAZU_DEPS_DIR=DIR, TAZU_CCACHE_DIR=DIR and TAZU_LINK_CACHE_DIR=DIR (the
# wasm links) move those caches (empty folders time a cold build);
# TAZU_CCACHE=off compiles and links everything.
set -euo pipefail
trap 'echo "web.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR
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
# The Windows step may be installing or reading the package lists at the
# same moment; a set-up that fails says so and is tried once more.
scripts/deps.sh web || { echo "web: the packages once more" >&2; sleep 5; scripts/deps.sh web; }
if ! command -v npm >/dev/null 2>&1; then
  # Debian's node comes without npm; a node of another origin brings its own.
  if [[ $(id -u) -eq 0 ]]; then apt-get install -y --no-install-recommends npm
  else sudo apt-get install -y --no-install-recommends npm; fi
fi
# The libraries built for wasm (scripts/web_deps.sh), into $prefix.
libraries() {
  if ! prefix=$(scripts/web_deps.sh | tail -n 1) || [[ ! -d $prefix ]]; then
    echo "web: the libraries' cache was not ready (web_deps.sh said ${prefix:-nothing}); once more" >&2
    sleep 5
    prefix=$(scripts/web_deps.sh | tail -n 1)
  fi
}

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
  libraries
  probe
  echo "web: probe done in $(( $(date +%s) - t_start )) s"
  exit 0
fi

out=$root/build-web
mkdir -p "$out"
site=$out/site
# What each stage took, for the log's last line.
t_stage=$(date +%s)
stages=""
stage_done() {
  local now
  now=$(date +%s)
  stages+=" $1 $((now - t_stage)) s,"
  t_stage=$now
}
stage_done set-up

# The compiles every fresh clone makes again come from ccache, outside the
# clone (scripts/compiler_cache.sh); Ninja, as ./check's builds.
source scripts/compiler_cache.sh
mapfile -t cache_args < <(compiler_cache_args "$root")
# The wasm links too (scripts/link_cache.sh), beside the compiles.
link_args=()
if [[ ${#cache_args[@]} -gt 0 ]]; then
  links=${TAZU_LINK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tazu-links}
  link_args=("-DCMAKE_CXX_LINKER_LAUNCHER=$root/scripts/link_cache.sh;$links;$root")
fi
generator=(-G Ninja)
# A build folder an older web.sh made with another generator starts again.
fresh_generator() {
  if [[ -f $1/CMakeCache.txt ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$1/CMakeCache.txt"; then
    rm -rf "$1"
  fi
}

# The faces, cut to the characters the game can draw; each kept glyph is
# checked to draw exactly as in the full face. They need nothing built, so
# they are cut while the game compiles.
fonts() {
  local dir=$out/fonts
  mkdir -p "$dir"
  rm -rf "$dir/site"
  mkdir -p "$dir/site"
  /usr/bin/python3 tests/web/fonts/chars.py . >"$dir/chars.txt"
  cc -O2 -o "$dir/glyphs" tests/web/fonts/glyphs.c $(pkg-config --cflags --libs freetype2)
  local japanese latin
  japanese=$(fc-match -f '%{file}' 'IPAMincho')
  latin=$(fc-match -f '%{file}' 'DejaVu Sans')
  local name full
  # Named as the game looks for them (src/platform/backend/fonts_web.cpp).
  for name in ipam DejaVuSans; do
    full=$japanese
    [[ $name == DejaVuSans ]] && full=$latin
    pyftsubset "$full" --text-file="$dir/chars.txt" --output-file="$dir/site/$name.ttf" \
      --layout-features='*' --name-IDs='*' --notdef-outline 2>/dev/null
    "$dir/glyphs" "$full" "$dir/site/$name.ttf" "$dir/chars.txt" >"$dir/$name.check"
  done
}
fonts >"$out/fonts.log" 2>&1 &
fonts_pid=$!
# The tests' node modules meanwhile too.
npm_pid=
if [[ "$what" != build ]]; then
  node_modules >"$out/npm.log" 2>&1 &
  npm_pid=$!
fi

# The generators (the translation table, the icons) and the native runner
# the tests compare with, built for this machine, while the libraries are
# made ready and the wasm build is configured (it needs them only when it
# builds).
native() {
  fresh_generator "$out/native"
  cmake "${generator[@]}" -S . -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DTAZU_DEV=OFF \
    "${cache_args[@]}" >"$out/native.log" 2>&1 || { tail -n 20 "$out/native.log"; return 1; }
  cmake --build "$out/native" -j"$jobs" --target tazu_po_table tazu-icon-png tazu-script \
    >>"$out/native.log" 2>&1 || { tail -n 30 "$out/native.log"; return 1; }
}
native &
native_pid=$!
libraries
stage_done libraries

# The game for the browser, and its tools and tests for node.
wasm_targets=(tazu)
if [[ "$what" != build ]]; then wasm_targets+=(tazu_tests tazu-script); fi
fresh_generator "$out/wasm"
emcmake cmake "${generator[@]}" -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DTAZU_PLATFORM=web -DTAZU_WEB_PREFIX="$prefix" -DTAZU_HOST_TOOLS_DIR="$out/native" \
  -DTAZU_DEV=ON -DTAZU_BENCH=OFF "${cache_args[@]}" "${link_args[@]}" >"$out/wasm.log" 2>&1 ||
  { tail -n 20 "$out/wasm.log"; exit 1; }
wait "$native_pid"
stage_done native-and-wasm-configure
cmake --build "$out/wasm" -j"$jobs" --target "${wasm_targets[@]}" >>"$out/wasm.log" 2>&1 ||
  { grep -E 'error|Error' "$out/wasm.log" | head -n 30; exit 1; }
stage_done wasm
wait "$fonts_pid" || { tail -n 20 "$out/fonts.log"; exit 1; }

# The static site: the page, the game, the faces, the icons, the manifest
# and the service worker that keeps them all for offline play.
rm -rf "$site"
mkdir -p "$site/fonts"
cp "$out/fonts/site/"*.ttf "$site/fonts/"
cp "$out/wasm/tazu.js" "$out/wasm/tazu.wasm" "$site/"
cp web/index.html web/page.js web/page.css web/manifest.webmanifest "$site/"
for size in 32 192 256 512; do "$out/native/tazu-icon-png" "$site/icon-$size.png" "$size"; done
files=$(cd "$site" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
version=$(cd "$site" && cat $files | sha256sum | cut -c1-16)
list="'./'"
for f in $files; do list+=", '$f'"; done
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$list|" web/sw.js >"$site/sw.js"
stage_done site
echo "web: build-web/site/ is ready ($(du -sk "$site" | cut -f1) KB) in $(( $(date +%s) - t_start )) s:${stages%,}"

if [[ "$what" == build ]]; then exit 0; fi
wait "$npm_pid" || { tail -n 20 "$out/npm.log"; exit 1; }
if [[ "$what" == test ]]; then
  exec node tests/web/run.js "$out"
fi
exec node tests/web/bench.js "$out"
