#!/usr/bin/env bash
# Every portable source compiles for a second platform: each src/*.cpp
# (and the player's tools) but the Linux backend, read by mingw-w64's
# compiler for Windows, syntax only, warnings as errors. The backend files
# cmake/platform_windows.cmake lists are read too. So nothing Linux-only
# creeps into the game's code before the other platforms' builds catch it.
# Usage: scripts/cross_syntax.sh   (TAZU_JOBS=N: files read side by side)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cxx=x86_64-w64-mingw32-g++-posix
command -v "$cxx" >/dev/null || cxx=x86_64-w64-mingw32-g++
command -v "$cxx" >/dev/null || {
  echo "cross_syntax: no $cxx (scripts/deps.sh check installs it)" >&2
  exit 1
}


sources=()
while IFS= read -r f; do
  [[ "$f" == src/platform/backend/* ]] && continue
  # The browser's own entry point, which only emscripten compiles.
  [[ "$f" == src/main_web.cpp ]] && continue
  sources+=("$f")
done < <(find src -name '*.cpp' | sort)
while IFS= read -r f; do sources+=("$f"); done < <(
  grep -o 'src/platform/backend/[A-Za-z0-9_]*\.cpp' cmake/platform_windows.cmake | sort -u)
sources+=(tools/script_main.cpp tools/icon_png_main.cpp)

# SDL's headers as Debian ships them, with a build configuration that
# stands in for SDL's Windows one (Debian's is Linux's).
shim=$(mktemp -d)
trap 'rm -rf "$shim"' EXIT
mkdir -p "$shim/SDL2"
printf '#define HAVE_LIBC 1\n#define HAVE_STDINT_H 1\n#define HAVE_STDARG_H 1\n#define HAVE_STDDEF_H 1\n' \
  >"$shim/SDL2/_real_SDL_config.h"
flags=(-std=c++20 -fsyntax-only -Werror -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion -Isrc -Itools -I"$shim" -I/usr/include/SDL2 -I/usr/include/freetype2
  -I/usr/include/libpng16 '-DTAZU_VERSION="cross"')
export cxx
printf '%s\n' "${sources[@]}" |
  xargs -P "${TAZU_JOBS:-4}" -I{} sh -c '"$0" "$@" {} || { echo "cross_syntax: {} does not compile for Windows" >&2; exit 255; }' \
    "$cxx" "${flags[@]}"
echo "cross_syntax: ${#sources[@]} sources compile for Windows ($cxx)"
