#!/usr/bin/env bash
# The Windows build, on Debian: cross-compiles the game for 64-bit Windows
# with mingw-w64 and makes its two packages in build-windows/.
#   scripts/windows.sh [build]   packages, libraries, the game, zip, installer
#   scripts/windows.sh deps      only the packages and the libraries
# The libraries Debian has no mingw build of (SDL2, FreeType, libpng) are
# built from Debian's source packages into a cache outside the clone
# (scripts/windows_deps.sh). TAZU_JOBS=N limits the parallel jobs (8).
set -euo pipefail
windows_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$windows_root"
# shellcheck source=scripts/windows_deps.sh
source scripts/windows_deps.sh
jobs=${TAZU_JOBS:-8}

windows_packages() {
  scripts/deps.sh windows
}

cmd=${1:-build}
case "$cmd" in
  deps)
    windows_packages
    windows_deps_ensure "$jobs" >/dev/null
    ;;
  *)
    echo "usage: $0 [build|deps]" >&2
    exit 2
    ;;
esac
