#!/usr/bin/env bash
# The wasm links' cache, as CMake's linker launcher (scripts/web.sh): a
# link whose command and inputs were linked before, in any clone, is
# copied from DIR instead of made again, since ccache keeps compiles only
# and binaryen's passes over the game take seconds.
#   link_cache.sh DIR BASE COMMAND...
# BASE is the clone, left out of the command's paths so that every clone
# hits. The key holds the tools' package versions, the command and the
# contents of every file it names; a command it cannot read through (a
# response file) is simply run.
set -euo pipefail
dir=$1 base=$2
shift 2
args=("$@")
out=
for ((i = 0; i < ${#args[@]}; i++)); do
  [[ ${args[i]} == @* ]] && exec "$@"
  if [[ ${args[i]} == -o ]] && ((i + 1 < ${#args[@]})); then out=${args[i + 1]}; fi
done
# A page or a node program: NAME.js and NAME.wasm beside it.
[[ $out == *.js ]] || exec "$@"
outputs=("$out" "${out%.js}.wasm")

key=$({
  dpkg-query -W emscripten binaryen lld-14 clang-14 nodejs 2>/dev/null || true
  pwd | sed "s|^$base||"
  for a in "${args[@]}"; do
    printf '%s\n' "${a//$base/}"
    f=${a#--pre-js=}
    if [[ $a != "$out" && -f $f ]]; then sha256sum <"$f"; fi
  done
} | sha256sum | cut -c1-32)

kept=$dir/$key
if [[ -f $kept/done ]]; then
  for f in "${outputs[@]}"; do
    if [[ -f $kept/${f##*/} ]]; then cp "$kept/${f##*/}" "$f"; fi
  done
  exit 0
fi
"$@"
mkdir -p "$dir"
# Written aside and moved in whole, so that a link beside it never reads
# half an entry; the newest two dozen are kept.
tmp=$(mktemp -d "$dir/.new.XXXXXX")
for f in "${outputs[@]}"; do [[ -f $f ]] && cp "$f" "$tmp/"; done
touch "$tmp/done"
mv -T "$tmp" "$kept" 2>/dev/null || rm -rf "$tmp"
(cd "$dir" && ls -t | tail -n +25 | xargs -r rm -rf) || true
