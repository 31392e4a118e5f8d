#!/usr/bin/env bash
# The Windows build, on Debian: cross-compiles the game for 64-bit Windows
# with mingw-w64 and makes its two packages, named with the version:
#   build-windows/tazu-VERSION-win64.zip    the portable zip
#   build-windows/tazu-VERSION-setup.exe    the per-user installer (NSIS)
#
#   scripts/windows.sh [build]   packages, libraries, the game, zip, installer
#   scripts/windows.sh deps      only the Debian packages and the libraries
#   scripts/windows.sh test      build, and the tests under Wine
#                                (tests/windows/run.sh), "N passed, N failed"
#
# The libraries Debian has no mingw build of (SDL2, FreeType, libpng) are
# built from Debian's source packages into a cache outside the clone
# (scripts/windows_deps.sh). build-windows/native is a build for this
# machine: the generators the cross build runs, and the runner the tests
# compare with. Both trees compile through ccache outside the clone
# (scripts/compiler_cache.sh; TAZU_CCACHE=off without, TAZU_CCACHE_DIR
# elsewhere), and TAZU_DEPS_DIR moves the libraries' cache: empty ones
# time a build from nothing. TAZU_JOBS=N limits the parallel jobs (8).
set -euo pipefail
windows_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$windows_root"
# shellcheck source=scripts/windows_deps.sh
source scripts/windows_deps.sh
# shellcheck source=scripts/compiler_cache.sh
source scripts/compiler_cache.sh
jobs=${TAZU_JOBS:-8}
out=$windows_root/build-windows
native=$out/native
cross=$out/cross
version=$(sed -n 's/^project(tazu VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || { echo "windows: no version in CMakeLists.txt" >&2; exit 1; }

say() { echo "windows: $*" >&2; }

# A step's output goes to its log; on failure the end of it is shown.
logged() {  # logged NAME COMMAND...
  local log="$out/$1.log"
  shift
  if ! "$@" >"$log" 2>&1; then
    say "failed: $* (the end of $log:)"
    tail -n 40 "$log" >&2
    return 1
  fi
}

# The compiles both trees make again in every fresh clone come from ccache.
mapfile -t launcher < <(compiler_cache_args "$windows_root")

windows_native() {
  logged native-configure cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" &&
    logged native-build cmake --build "$native" -j"$jobs" --target tazu_po_table tazu-icon-png tazu-script
}

windows_cross() {  # windows_cross TARGET...
  logged cross-configure cmake -S . -B "$cross" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$windows_root/cmake/toolchain_mingw.cmake" \
    -DTAZU_PLATFORM=windows -DTAZU_WINDOWS_DEPS="$deps" -DTAZU_HOST_TOOLS_DIR="$native" \
    -DCMAKE_BUILD_TYPE=Release -DTAZU_DEV=ON -DTAZU_BENCH=OFF "${launcher[@]}" &&
    logged cross-build cmake --build "$cross" -j"$jobs" --target "$@"
}

# Text files for Windows readers: CRLF line ends.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }

# The files both packages hold, in build-windows/stage/tazu-VERSION/.
windows_stage() {
  local stage="$out/stage/tazu-$version"
  rm -rf "$out/stage"
  mkdir -p "$stage/fonts" "$stage/licenses"
  cp "$cross/tazu.exe" "$cross/tazu-script.exe" "$stage/"
  x86_64-w64-mingw32-strip "$stage"/*.exe
  cp "$cross"/fonts/* "$stage/fonts/"
  sed "s/@VERSION@/$version/" packaging/windows/README.txt >"$out/README.txt"
  crlf "$out/README.txt" "$stage/README.txt"
  crlf LICENSE "$stage/LICENSE.txt"
  local f
  for f in "$deps"/licenses/*.txt; do crlf "$f" "$stage/licenses/$(basename "$f")"; done
  crlf /usr/share/doc/fonts-ipafont-mincho/copyright "$stage/licenses/IPA-Mincho.txt"
  crlf /usr/share/doc/fonts-dejavu-core/copyright "$stage/licenses/DejaVu.txt"
  # Linked into the executables: the MinGW-w64 runtime and winpthreads,
  # and GCC's libgcc and libstdc++ (under its runtime library exception).
  crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/MinGW-w64-runtime.txt"
  crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/GCC-runtime.txt"
  # Every file dated by the last commit, so two builds of it are the same.
  local stamp
  stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
  find "$out/stage" -exec touch -h -d "@$stamp" {} +
}

windows_zip() {
  local zip="$out/tazu-$version-win64.zip"
  rm -f "$zip"
  (cd "$out/stage" && find "tazu-$version" -type f | LC_ALL=C sort | zip -q -X -9 "$zip" -@)
  say "$(basename "$zip"): $(du -k "$zip" | cut -f1) KB"
}

# The installer's file lists: exactly the staged files in, and out again.
windows_installer() {
  local stage="$out/stage/tazu-$version" setup="$out/tazu-$version-setup.exe"
  local files="$out/installer-files.nsh" unfiles="$out/installer-unfiles.nsh"
  local dir f win
  : >"$files"
  : >"$unfiles"
  while read -r dir; do
    win=${dir#.}
    win=${win//\//\\}
    echo "SetOutPath \"\$INSTDIR$win\"" >>"$files"
    while read -r f; do
      echo "File \"$stage/${f#./}\"" >>"$files"
      echo "Delete \"\$INSTDIR\\${f#./}\"" | sed 's|/|\\|g' >>"$unfiles"
    done < <(cd "$stage" && find "$dir" -maxdepth 1 -type f | LC_ALL=C sort)
  done < <(cd "$stage" && find . -type d | LC_ALL=C sort)
  # Folders deepest first, each only when empty.
  (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
    echo "RMDir \"\$INSTDIR\\${dir#./}\"" | sed 's|/|\\|g' >>"$unfiles"
  done
  echo "SetOutPath \"\$INSTDIR\"" >>"$files"
  rm -f "$setup"
  logged installer makensis -V3 -NOCD \
    -DVERSION="$version" -DVERSION_QUAD="$version.0" -DSTAGE="$stage" \
    -DICON="$cross/tazu.ico" -DOUTFILE="$setup" -DFILES="$files" -DUNFILES="$unfiles" \
    packaging/windows/installer.nsi
  say "$(basename "$setup"): $(du -k "$setup" | cut -f1) KB"
}

# What the packages are made of; they are made again only when one of
# these is newer than both.
windows_package_inputs() {
  printf '%s\n' "$cross/tazu.exe" "$cross/tazu-script.exe" "$cross"/fonts/* "$deps"/licenses/* \
    LICENSE packaging/windows/* scripts/windows.sh
}

# The packages, made again only when an input is newer than one of them.
# The zip is made beside the installer, whose compression takes longest.
windows_packages() {
  local t0=$SECONDS zip="$out/tazu-$version-win64.zip" setup="$out/tazu-$version-setup.exe" f stale=0
  [[ -f "$zip" && -f "$setup" ]] || stale=1
  while read -r f; do
    [[ "$f" -nt "$zip" || "$f" -nt "$setup" ]] && stale=1
  done < <(windows_package_inputs)
  if [[ $stale -eq 1 ]]; then
    windows_stage
    windows_zip &
    local zip_pid=$!
    windows_installer
    wait "$zip_pid"
    say "packages made in $((SECONDS - t0)) s"
  else
    say "the packages are up to date"
  fi
}

# The libraries, the generators and the runner, tazu.exe and tazu-script.exe.
deps=""
windows_programs() {
  mkdir -p "$out"
  # The libraries, minutes when the cache lacks them, build beside the
  # native tree.
  windows_deps_ensure "$jobs" >"$out/deps-path" 2>"$out/deps.log" &
  local deps_pid=$!
  windows_native || { wait "$deps_pid"; return 1; }
  wait "$deps_pid" || { cat "$out/deps.log" >&2; say "the libraries could not be built"; return 1; }
  cat "$out/deps.log" >&2
  deps=$(cat "$out/deps-path")
  windows_cross tazu tazu-script
}

cmd=${1:-build}
case "$cmd" in
  deps)
    scripts/deps.sh windows
    windows_deps_ensure "$jobs" >/dev/null
    ;;
  build)
    t0=$SECONDS
    scripts/deps.sh windows
    windows_programs
    windows_packages
    say "built in $((SECONDS - t0)) s: build-windows/tazu-$version-win64.zip, build-windows/tazu-$version-setup.exe"
    ;;
  test)
    t0=$SECONDS
    scripts/deps.sh windows
    mkdir -p "$out"
    # The tests' X servers and Wine prefixes are made while the game
    # builds. They begin once $out/built says "ok" (the test programs are
    # built); the packages' tests wait for $out/packaged, which is made
    # beside the test programs' build.
    rm -f "$out/built" "$out/packaged"
    tests/windows/run.sh "$out" "$windows_root" "$version" "$out/built" "$out/packaged" &
    tests_pid=$!
    trap 'echo failed >"$out/built"; echo failed >"$out/packaged"; wait' EXIT
    windows_programs
    (
      trap 'echo failed >"$out/packaged"' EXIT
      windows_packages
      trap - EXIT
      echo ok >"$out/packaged"
    ) &
    packages_pid=$!
    logged cross-build-tests cmake --build "$cross" -j"$jobs" --target tazu_tests tazu-save-loop
    echo ok >"$out/built"
    say "the test programs built in $((SECONDS - t0)) s"
    trap 'wait "$tests_pid"' EXIT
    wait "$packages_pid"
    say "built in $((SECONDS - t0)) s: build-windows/tazu-$version-win64.zip, build-windows/tazu-$version-setup.exe"
    trap - EXIT
    wait "$tests_pid"
    ;;
  *)
    echo "usage: $0 [build|deps|test]" >&2
    exit 2
    ;;
esac
