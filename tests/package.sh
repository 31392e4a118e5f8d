#!/bin/bash
# The install tree and the Debian package: desktop entry and metainfo
# validate (the metainfo strictly), the icons are PNGs with alpha at their
# sizes, the package holds the right files and dependencies, lintian finds
# no error or warning in it, making it leaves cmake --install's list of
# files alone, and the unpacked game loads its libraries, tells its version
# and refuses to start without a display; the unpacked tazu-script replays.
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
# The game keeps its files in a home of its own here, never the player's.
export HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" \
  XDG_DATA_HOME="$TMP/home/.local/share" XDG_STATE_HOME="$TMP/home/.local/state"
mkdir -p "$HOME"
fail() { echo "FAIL: $*"; exit 1; }

# The source files themselves.
desktop-file-validate "$SRC/packaging/tazu.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net --strict --pedantic "$SRC"/packaging/*.metainfo.xml || fail "metainfo does not validate"

# cmake --install into a scratch prefix.
cmake --build "$BUILD" --target tazu tazu-script tazu-icon tazu-docs >/dev/null || fail "build"
cmake --install "$BUILD" --prefix "$TMP/prefix" >/dev/null || fail "cmake --install"
sizes="16 24 32 48 64 128 256"
files="games/tazu games/tazu-script share/applications/tazu.desktop
  share/metainfo/io.github.tazu.Tazu.metainfo.xml share/man/man6/tazu.6.gz
  share/man/man1/tazu-script.1.gz share/doc/tazu/copyright share/doc/tazu/changelog.gz"
for n in $sizes; do files+=" share/icons/hicolor/${n}x$n/apps/tazu.png"; done
for f in $files; do
  [ -e "$TMP/prefix/$f" ] || fail "cmake --install left out $f"
done
[ -x "$TMP/prefix/games/tazu" ] || fail "games/tazu is not executable"

# The icons: PNG signature, IHDR SIZExSIZE, 8-bit RGBA (colour type 6).
for n in $sizes; do
  png="$TMP/prefix/share/icons/hicolor/${n}x$n/apps/tazu.png"
  sig=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$sig" = 89504e470d0a1a0a ] || fail "the ${n}x$n icon is not a PNG"
  ihdr=$(od -An -tx1 -j16 -N10 "$png" | tr -d ' \n')
  [ "$ihdr" = "$(printf '%08x%08x0806' "$n" "$n")" ] || fail "the ${n}x$n icon is not ${n}x$n 8-bit RGBA (IHDR $ihdr)"
done
cp "$BUILD/install_manifest.txt" "$TMP/manifest"

# The Debian package.
(cd "$TMP" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$TMP/deb" >"$TMP/cpack.log" 2>&1) ||
  { cat "$TMP/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$TMP"/deb/*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "cpack made no .deb"
# Uninstalling by cmake --install's list must never reach the package's files.
cmp -s "$BUILD/install_manifest.txt" "$TMP/manifest" ||
  fail "making the package changed build/install_manifest.txt: $(head -n3 "$BUILD/install_manifest.txt")"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Package Version Architecture Depends Installed-Size
[ "$(dpkg-deb -f "$deb" Package)" = tazu ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
depnames=$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//')
for dep in fonts-ipafont-mincho libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libfontconfig1; do
  echo "$depnames" | grep -qxF "$dep" || fail "Depends lacks $dep: $depends"
done
# Every library the game links comes from a package it depends on.
needed=$(readelf -d "$BUILD/tazu")
for lib in $(ldd "$BUILD/tazu" | awk '$2 == "=>" && $3 ~ /^\// {print $3}'); do
  soname=$(basename "$lib")
  # Libraries the game's own dependencies bring along are theirs to declare
  # (asked first: each dpkg -S takes a good part of a second).
  echo "$needed" | grep -q "(NEEDED).*\[$soname\]" || continue
  pkg=""
  for path in "$lib" "${lib#/usr}" "/usr$lib" "$(readlink -f "$lib")"; do
    pkg=$(dpkg -S "$path" 2>/dev/null | head -n1 | cut -d: -f1)
    [ -n "$pkg" ] && break
  done
  [ -n "$pkg" ] || continue
  echo "$depnames" | grep -qxF "$pkg" || fail "$soname comes from $pkg, which Depends lacks"
done
dpkg-deb -c "$deb" >"$TMP/contents"
echo "package files:"
awk '{print "  " $1, $NF}' "$TMP/contents" | grep -v '/$'
for f in $files; do
  grep -q " \./usr/$f\$" "$TMP/contents" || fail "package lacks /usr/$f"
done
# Nothing but the game and its replayer: no other tools, tests or headers.
extra=$(awk '{print $NF}' "$TMP/contents" | grep -v '/$' |
  grep -Ev '^\./usr/(games/tazu(-script)?$|share/(applications|icons|metainfo|man/man[16]|doc/tazu)/)')
[ -z "$extra" ] || fail "package holds unexpected files: $extra"

# Lintian, everything it says shown; any error or warning fails.
echo "lintian:"
lintian --display-info --display-experimental --pedantic --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' |
  sed 's/^/  /'
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian reports an error or a warning"
echo "lintian: no error or warning"

# Unpack into a scratch root and check what it installed.
dpkg -x "$deb" "$TMP/root" || fail "dpkg -x"
desktop-file-validate "$TMP/root/usr/share/applications/tazu.desktop" || fail "installed desktop entry"
appstreamcli validate --no-net --strict "$TMP/root/usr/share/metainfo/io.github.tazu.Tazu.metainfo.xml" ||
  fail "installed metainfo"
grep -qx 'Exec=tazu' "$TMP/root/usr/share/applications/tazu.desktop" || fail "Exec"
grep -qx 'Icon=tazu' "$TMP/root/usr/share/applications/tazu.desktop" || fail "Icon"

# The copyright file is machine-readable; the changelog names this version.
head -n1 "$TMP/root/usr/share/doc/tazu/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
version=$(dpkg-deb -f "$deb" Version)
zcat "$TMP/root/usr/share/doc/tazu/changelog.gz" | head -n1 | grep -q "^tazu ($version) " ||
  fail "the changelog's first entry is not version $version"
zcat "$TMP/root/usr/share/man/man6/tazu.6.gz" | grep -q "^\.TH TAZU 6 .* \"tazu $version\"" ||
  fail "the man page is not the section 6 page of version $version"

# The unpacked binary finds all its libraries...
if ldd "$TMP/root/usr/games/tazu" | grep -q 'not found'; then
  ldd "$TMP/root/usr/games/tazu"
  fail "unresolved libraries"
fi
# ...tells the package's version...
[ "$("$TMP/root/usr/games/tazu" --version)" = "tazu $version" ] || fail "tazu --version"
# ...and without a display prints one line and exits non-zero, no crash.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout 20 "$TMP/root/usr/games/tazu" </dev/null >"$TMP/out" 2>"$TMP/err"
rc=$?
echo "no display: exit $rc, says: $(cat "$TMP/err" "$TMP/out")"
[ "$rc" -ne 0 ] || fail "started without a display"
[ "$rc" -lt 124 ] || fail "crashed or hung (exit $rc)"
grep -q 'error while loading shared libraries' "$TMP/err" && fail "library loading"
[ "$(cat "$TMP/err" "$TMP/out" | wc -l)" -eq 1 ] || fail "expected a one-line message"
# The recording's header names tazu-script: the package's own replays.
[ "$("$TMP/root/usr/games/tazu-script" --version)" = "tazu-script $version" ] || fail "tazu-script --version"
printf 'tick 25\nstate\n' | "$TMP/root/usr/games/tazu-script" >"$TMP/state" 2>&1 ||
  { cat "$TMP/state"; fail "the packaged tazu-script did not run a script"; }
grep -qx 'Caption=タズウ' "$TMP/state" || fail "the packaged tazu-script printed no state"
zcat "$TMP/root/usr/share/man/man1/tazu-script.1.gz" | grep -q "^\.TH TAZU\\\\-SCRIPT 1 .* \"tazu $version\"" ||
  fail "the tazu-script man page is not the section 1 page of version $version"
echo "package ok"
