#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are not
# installed yet. Usage: scripts/deps.sh [--list] play|check|web|windows
#   play     the packages needed to build and run the game
#   check    those plus the test tools
#   web      play's plus the browser build's and its tests' (scripts/web.sh)
#   windows  play's plus the Windows cross-build's, its packages' and its
#            tests' under Wine (scripts/windows.sh)
# A no-op (a few dpkg-query calls) when everything is installed.
# --list prints the set's packages, one a line, and installs nothing.
set -euo pipefail

list_only=0
if [[ "${1:-}" == --list ]]; then list_only=1; shift; fi
set_name=${1:-check}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list="$here/packages.txt"

case "$set_name" in
  play)  wanted_sets="play" ;;
  check) wanted_sets="play check" ;;
  web)   wanted_sets="play web" ;;
  windows) wanted_sets="play windows" ;;
  *) echo "usage: $0 [--list] play|check|web|windows" >&2; exit 2 ;;
esac

# Collect the packages of the wanted sets: lines after "# play", "# check",
# "# web" or "# windows" headers (a header is "# NAME" or "# NAME: comment"),
# comments and blank lines skipped.
packages=()
current=""
while IFS= read -r line || [[ -n "$line" ]]; do
  line=${line%%$'\r'}
  if [[ "$line" =~ ^#[[:space:]]*([a-z]+)(:.*)?$ ]]; then
    case "${BASH_REMATCH[1]}" in
      play|check|web|windows) current=${BASH_REMATCH[1]} ;;
    esac
    continue
  fi
  line=${line%%#*}
  line=$(echo "$line" | tr -d '[:space:]')
  [[ -z "$line" ]] && continue
  for s in $wanted_sets; do
    if [[ "$current" == "$s" ]]; then packages+=("$line"); fi
  done
done < "$list"

if [[ $list_only -eq 1 ]]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then missing+=("$p"); fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "deps: these Debian packages are missing and neither root nor sudo is available:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_install() {
  # Other builds on the machine may be installing too: wait for their lock.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -o DPkg::Lock::Timeout=600 \
    -y --no-install-recommends "${missing[@]}"
}
# Refresh the package lists once when they are missing or when the first
# attempt cannot find a package.
if ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  "${sudo[@]}" apt-get update -q
  apt_install
elif ! apt_install; then
  "${sudo[@]}" apt-get update -q
  apt_install
fi
