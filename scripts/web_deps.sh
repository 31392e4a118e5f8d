#!/usr/bin/env bash
# Builds SDL2, FreeType, libpng and zlib for wasm from Debian's own source
# packages (apt-get source), into a cache outside the clone keyed by the
# versions that made them:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/tazu-deps/web-KEY/prefix/{include,lib}
# Rebuilt only when missing. Prints the prefix on its last line.
# TAZU_DEPS_DIR moves the cache (an empty one for timing a cold build).
# Usage: scripts/web_deps.sh [--key]   (--key: print the key and stop)
# TAZU_JOBS=N limits the parallel compiles (default 8).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
jobs=${TAZU_JOBS:-8}
# Debian's node keeps emscripten's JavaScript modules (acorn) here; without
# it every optimised link fails.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# emcc keeps its own cache of system libraries; Debian's is read-only and
# complete, so nothing is written there.

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else
    echo "web deps: needs root or sudo to run: $*" >&2
    return 1
  fi
}

# apt-get source needs a deb-src entry; copy the machine's own Debian entry
# once, as a file of our own.
ensure_sources() {
  if apt-get source --print-uris zlib 2>/dev/null | grep -q '\.dsc'; then
    return 0
  fi
  local ours=/etc/apt/sources.list.d/tazu-deb-src.sources
  local theirs=/etc/apt/sources.list.d/debian.sources
  if [[ ! -f "$ours" ]]; then
    if [[ -f "$theirs" ]]; then
      sed -e 's/^Types:.*$/Types: deb-src/' "$theirs" | as_root tee "$ours" >/dev/null
    elif [[ -f /etc/apt/sources.list ]]; then
      local list=/etc/apt/sources.list.d/tazu-deb-src.list
      grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' | as_root tee "$list" >/dev/null
    else
      echo "web deps: no Debian sources entry to copy for deb-src" >&2
      return 1
    fi
  fi
  as_root apt-get update -q >/dev/null
}

# The .dsc files apt names for a source package: the newest, and the
# release's own, which is fetched when a mirror lacks the newest. Each apt
# run reads the package lists for a second, so the packages are asked for
# at once, the two sets side by side.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
packages=(libsdl2 freetype libpng1.6 zlib)

uris_newest=$(mktemp) uris_release=$(mktemp)
ask_apt() {
  apt-get source --print-uris "${packages[@]}" >"$uris_newest" 2>/dev/null &
  local newest_pid=$!
  apt-get source --print-uris "${packages[@]/%//$codename}" >"$uris_release" 2>/dev/null || true
  wait "$newest_pid" || true
}
ask_apt
# No answer yet: the machine has no deb-src entry.
if ! grep -q '\.dsc' "$uris_newest" "$uris_release"; then
  ensure_sources
  ask_apt
fi
emcc_version=$(emcc --version 2>/dev/null | head -n 1)
dsc_in() {  # dsc_in FILE PACKAGE: the package's .dsc address in apt's answer
  grep -F "/${2}_" "$1" | grep -o "[^ ']*\.dsc" | head -n 1 || true
}
declare -A dsc
for p in "${packages[@]}"; do
  dsc[$p]="$(dsc_in "$uris_newest" "$p") $(dsc_in "$uris_release" "$p")"
  if [[ -z "${dsc[$p]// /}" ]]; then
    echo "web deps: apt-get source finds no $p" >&2
    exit 1
  fi
done
rm -f "$uris_newest" "$uris_release"
key=$( { echo "$emcc_version"; for p in "${packages[@]}"; do echo "${dsc[$p]}"; done
         sha256sum "$here/web_deps.sh" | cut -d' ' -f1; } | sha256sum | cut -c1-12)
if [[ "${1:-}" == --key ]]; then echo "$key"; exit 0; fi

cache=${TAZU_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tazu-deps}/web-$key
prefix=$cache/prefix
if [[ -f "$cache/done" ]]; then
  echo "$prefix"
  exit 0
fi

echo "web deps: building ${packages[*]} from their Debian sources into $cache" >&2
t0=$(date +%s)
rm -rf "$cache"
mkdir -p "$cache/src" "$cache/build" "$prefix/include" "$prefix/lib" "$cache/log"
# The four fetched side by side, each in a folder of its own.
fetch() {
  mkdir -p "$cache/src/$1" && cd "$cache/src/$1" &&
    { apt-get source -q "$1" >"$cache/log/source-$1.log" 2>&1 ||
      apt-get source -q "$1/$codename" >>"$cache/log/source-$1.log" 2>&1; } ||
    { echo "web deps: apt-get source $1 failed (see $cache/log/source-$1.log)" >&2; return 1; }
}
pids=()
for p in "${packages[@]}"; do fetch "$p" & pids+=($!); done
fail=0
for pid in "${pids[@]}"; do wait "$pid" || fail=1; done
if [[ $fail -ne 0 ]]; then exit 1; fi
src_dir() { find "$cache/src/$1" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1; }
sdl_src=$(src_dir libsdl2)
ft_src=$(src_dir freetype)
png_src=$(src_dir libpng1.6)
zlib_src=$(src_dir zlib)

# zlib's configure only finds what emscripten is known to have; its
# sources are compiled as it would, with its header as it would write it.
build_zlib() {
  local b=$cache/build/zlib
  mkdir -p "$b"
  sed -i -e '/^#ifdef HAVE_UNISTD_H.* may be/s/def HAVE_UNISTD_H\(.*\) may be/ 1\1 was/' \
    -e '/^#ifdef HAVE_STDARG_H.* may be/s/def HAVE_STDARG_H\(.*\) may be/ 1\1 was/' \
    "$zlib_src/zconf.h"
  local f
  for f in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr \
    gzclose gzlib gzread gzwrite; do echo "$f"; done |
    xargs -P "$jobs" -I{} emcc -O2 -D_LARGEFILE64_SOURCE=1 -DHAVE_HIDDEN -c "$zlib_src/{}.c" \
      -o "$b/{}.o"
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "$b"/*.o
  cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$prefix/include/"
}

build_png() {
  local b=$cache/build/libpng
  emcmake cmake -S "$png_src" -B "$b" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DSKIP_INSTALL_FILES=ON -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DM_LIBRARY=
  cmake --build "$b" -j"$jobs" --target png_static
  cp "$b"/libpng16.a "$prefix/lib/libpng16.a"
  ln -sf libpng16.a "$prefix/lib/libpng.a"
  cp "$png_src"/png.h "$png_src"/pngconf.h "$b"/pnglibconf.h "$prefix/include/"
}

# FreeType as Debian configures it, with our zlib (its own copy would
# clash with it), less what the game's glyphs never need (bzip2,
# HarfBuzz, Brotli, PNG colour glyphs).
build_freetype() {
  local b=$cache/build/freetype
  emcmake cmake -S "$ft_src" -B "$b" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a"
  cmake --build "$b" -j"$jobs"
  cmake --install "$b" >/dev/null
}

# SDL's configure runs hundreds of checks one after another, each an emcc
# run; SDL ships a ready configuration header for emscripten, so its
# sources are compiled straight from a list instead. The dummy video
# driver too, for the tests under node (SDL_VIDEODRIVER=dummy).
build_sdl() {
  local b=$cache/build/sdl2
  mkdir -p "$b/obj"
  local dirs="src src/atomic src/audio src/audio/disk src/audio/dummy src/audio/emscripten
    src/cpuinfo src/dynapi src/events src/file src/filesystem/emscripten src/haptic
    src/haptic/dummy src/joystick src/joystick/emscripten src/joystick/virtual src/libm
    src/loadso/dlopen src/locale src/locale/emscripten src/misc src/misc/emscripten src/power
    src/power/emscripten src/render src/render/software src/render/opengles2 src/sensor
    src/sensor/dummy src/stdlib src/thread src/thread/generic src/timer src/timer/unix src/video
    src/video/emscripten src/video/dummy src/video/yuv2rgb"
  local list=$b/sources.txt
  : >"$list"
  local d
  for d in $dirs; do
    if [[ -d "$sdl_src/$d" ]]; then find "$sdl_src/$d" -maxdepth 1 -name '*.c' | sort >>"$list"; fi
  done
  export sdl_src b
  # shellcheck disable=SC2016
  xargs -P "$jobs" -I{} sh -c 'o="$b/obj/$(echo "{}" | sed -e "s|^$sdl_src/||" -e "s|/|_|g").o";
    emcc -c "{}" -o "$o" -I"$sdl_src/include" -O2 -w -DSDL_VIDEO_DRIVER_DUMMY=1 || exit 255' <"$list"
  rm -f "$prefix/lib/libSDL2.a"
  emar rcs "$prefix/lib/libSDL2.a" "$b"/obj/*.o
  mkdir -p "$prefix/include/SDL2"
  cp "$sdl_src"/include/*.h "$prefix/include/SDL2/"
}

run_logged() {  # run_logged NAME FUNCTION
  if ! "$2" >"$cache/log/$1.log" 2>&1; then
    echo "web deps: building $1 failed; the end of $cache/log/$1.log:" >&2
    tail -n 20 "$cache/log/$1.log" >&2
    return 1
  fi
}

# zlib before libpng and FreeType, which use it; SDL beside them all.
pids=()
run_logged sdl2 build_sdl & pids+=($!)
run_logged zlib build_zlib
run_logged libpng build_png & pids+=($!)
run_logged freetype build_freetype & pids+=($!)
fail=0
for pid in "${pids[@]}"; do wait "$pid" || fail=1; done
if [[ $fail -ne 0 ]]; then exit 1; fi
rm -rf "$cache/build" "$cache/src"
touch "$cache/done"
echo "web deps: built in $(( $(date +%s) - t0 )) s" >&2
echo "$prefix"
