#!/usr/bin/env bash
# The README's steps, in its order, from a fresh clone of the source's last
# commit: ./play with no display builds the game and tazu-script and says
# there is no display; `cmake --install` right after it puts the game,
# desktop entry, icon, metainfo, man page, copyright and changelog into a
# scratch prefix; the packaging step compiles nothing more and makes the
# .deb, with tazu-script; the uninstall line, as the README writes it,
# then removes what the install put in the prefix, and only that, with the
# folders left empty; the one user's install into ~/.local and the same
# line leave ~/.local as it was; and every step with sudo gives the form
# a root shell takes.
# Usage: readme_steps.sh BUILD_DIR SOURCE_DIR   (exit 77: no git checkout,
# or the play set of packages is not installed)
set -uo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

command -v git >/dev/null || { echo "SKIP: git is not installed"; exit 77; }
git -C "$src" rev-parse --verify -q HEAD >/dev/null || { echo "SKIP: $src is not a git checkout"; exit 77; }
# ./play installs what is missing; here everything must be there already.
for p in $("$src/scripts/deps.sh" --list play); do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" == "install ok installed" ]] ||
    { echo "SKIP: the play set is not installed ($p): run scripts/deps.sh play"; exit 77; }
done
[[ -z "$(git -C "$src" status --porcelain --untracked-files=no)" ]] ||
  echo "note: the source has uncommitted changes; this tests its last commit"

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
# The game keeps its files in a home of its own here, never the player's.
export HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" \
  XDG_DATA_HOME="$TMP/home/.local/share" XDG_STATE_HOME="$TMP/home/.local/state"
mkdir -p "$HOME"
git clone -q "$src" "$TMP/tazu" || fail "git clone"
cd "$TMP/tazu"
jobs=${TAZU_JOBS:-4}

# ./play, no display: it builds, then explains and exits 1. When ./check's
# release build kept its compiles (ccache, in BUILD_DIR/ccache), this build
# of the same sources takes them from there: the same steps, in seconds.
if command -v ccache >/dev/null && [[ -d $build/ccache ]]; then
  launch="/usr/bin/env;CCACHE_DIR=$build/ccache;CCACHE_BASEDIR=$TMP/tazu;ccache"
  export CMAKE_C_COMPILER_LAUNCHER=$launch CMAKE_CXX_COMPILER_LAUNCHER=$launch
fi
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY TAZU_JOBS="$jobs" ./play >"$TMP/play.log" 2>&1 || rc=$?
[[ $rc -eq 1 ]] || { cat "$TMP/play.log"; fail "./play without a display: exit status $rc, expected 1"; }
grep -q '^play: built build/tazu, but there is no display' "$TMP/play.log" ||
  { cat "$TMP/play.log"; fail "./play did not say there is no display"; }
for tool in tazu tazu-script; do
  [[ -x build/$tool ]] || fail "./play did not build build/$tool"
done
ok "./play built build/tazu and build/tazu-script and said there is no display"

# cmake --install into a scratch prefix, right after ./play.
cmake --install build --prefix "$TMP/prefix" >"$TMP/install.log" 2>&1 ||
  { cat "$TMP/install.log"; fail "cmake --install after ./play"; }
for f in games/tazu games/tazu-script share/applications/tazu.desktop \
         share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/tazu.png \
         share/metainfo/io.github.tazu.Tazu.metainfo.xml share/man/man6/tazu.6.gz \
         share/man/man1/tazu-script.1.gz share/doc/tazu/copyright share/doc/tazu/changelog.gz; do
  [[ -s "$TMP/prefix/$f" ]] || fail "cmake --install left out $f"
done
[[ -x "$TMP/prefix/games/tazu" ]] || fail "games/tazu is not executable"
zcat "$TMP/prefix/share/man/man6/tazu.6.gz" | grep -q '^\.TH TAZU 6 ' || fail "tazu.6.gz is not a section 6 page"
ok "cmake --install: the game, tazu-script, desktop entry, icons, metainfo, man pages, copyright and changelog"

# The package, as the README makes it: nothing left to compile.
cmake --build build --target package -j"$jobs" >"$TMP/package.log" 2>&1 ||
  { cat "$TMP/package.log"; fail "cmake --build build --target package"; }
if grep -E 'Building (C|CXX) object' "$TMP/package.log"; then
  fail "packaging after ./play compiled more"
fi
deb=$(ls build/tazu_*.deb 2>/dev/null | head -n1)
[[ -n "$deb" ]] || { cat "$TMP/package.log"; fail "no build/tazu_*.deb"; }
dpkg-deb -c "$deb" >"$TMP/contents" || fail "dpkg-deb -c $deb"
grep -q ' \./usr/games/tazu-script$' "$TMP/contents" || fail "the package lacks /usr/games/tazu-script"
ok "packaging after ./play compiled nothing and made $(basename "$deb"), with tazu-script"

# The uninstall line, as written (its sudo left out: the prefix is ours).
line=$(grep -F 'install_manifest.txt' README.md | grep -E '^(sudo )?xargs ' | head -n1 | sed 's/ *#.*//; s/^sudo //')
[[ -n "$line" ]] || fail "the README has no uninstall line"
# A list that names anything outside the prefix is never run.
[[ -s build/install_manifest.txt ]] || fail "no build/install_manifest.txt"
if grep -v "^$TMP/prefix/" build/install_manifest.txt; then
  fail "build/install_manifest.txt names files outside the scratch prefix (above); the uninstall line would remove them"
fi
bash -c "$line" >"$TMP/uninstall.log" 2>&1 || { cat "$TMP/uninstall.log"; fail "the uninstall line: $line"; }
left=$(find "$TMP/prefix" -mindepth 1 2>/dev/null)
[[ -z "$left" ]] || fail "the uninstall line left: $left"
ok "the uninstall line removed the $(grep -c '' "$TMP/uninstall.log") files of the install and the folders it left empty"

# The user's form, as written: into ~/.local, beside what is there already,
# and out again leaving ~/.local as it was.
user=$(grep -E '^cmake --install build --prefix ~/.local ' README.md | sed 's/ *#.*//')
[[ -n "$user" ]] || fail "the README has no install line for one user"
mkdir -p "$HOME/.local/share/applications" "$HOME/.local/bin"
touch "$HOME/.local/share/applications/other.desktop"
before=$(cd "$HOME" && find .local | sort)
bash -c "$user" >"$TMP/user-install.log" 2>&1 || { cat "$TMP/user-install.log"; fail "$user"; }
[[ -x "$HOME/.local/games/tazu" ]] || fail "$user put no game in ~/.local/games"
bash -c "$line" >"$TMP/user-uninstall.log" 2>&1 || { cat "$TMP/user-uninstall.log"; fail "the uninstall line after $user"; }
after=$(cd "$HOME" && find .local | sort)
[[ "$after" == "$before" ]] || fail "~/.local after the install and the uninstall line: $(diff <(echo "$before") <(echo "$after"))"
ok "the user's install into ~/.local and the uninstall line leave ~/.local as it was"

# Every step with sudo says its root form: a root shell has no sudo.
while IFS= read -r step; do
  [[ "$step" == *"as root: "* ]] || fail "the step \"$step\" gives no form for a root shell"
done < <(awk '/^```sh/ {inside = 1; next} /^```/ {inside = 0} inside && /^sudo /' README.md)
ok "every sudo step gives its root form"
echo "README steps test passed"
