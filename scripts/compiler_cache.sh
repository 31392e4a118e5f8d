#!/usr/bin/env bash
# Sourced by the platform builds: the compiles they make again in every
# fresh clone (the native generators, the mingw and the wasm trees) are
# kept by ccache outside the clone, so a second clone builds in seconds.
#   compiler_cache_args ROOT   prints the CMake launcher options, one per
#                              line (nothing when ccache is missing or
#                              TAZU_CCACHE=off)
# TAZU_CCACHE_DIR moves the cache (a cold one for timing, say).
compiler_cache_args() {
  local root=$1
  [[ ${TAZU_CCACHE:-on} != off ]] && command -v ccache >/dev/null || return 0
  local dir=${TAZU_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tazu-ccache}
  mkdir -p "$dir"
  # The base folder makes the clone's own paths relative, so any clone hits.
  local c="/usr/bin/env;CCACHE_DIR=$dir;CCACHE_MAXSIZE=2G;CCACHE_BASEDIR=$root;ccache"
  printf '%s\n' "-DCMAKE_C_COMPILER_LAUNCHER=$c" "-DCMAKE_CXX_COMPILER_LAUNCHER=$c"
}
