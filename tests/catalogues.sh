#!/usr/bin/env bash
# The translations against the code: every po/*.po is a valid catalogue,
# translates every text the code looks up (Tr, N_) and holds no text the
# code no longer has. xgettext makes the template the catalogues follow.
# The glossaries of the README and the man page hold every text with its
# English (the fixed pieces of each, around its numbers).
# Usage: catalogues.sh BUILD_DIR SOURCE_DIR   (exit 77: gettext missing)
set -uo pipefail
# gettext reads the Japanese sources as UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8
build=$1
src=$2
for t in xgettext msgfmt msgcmp; do
  command -v "$t" >/dev/null || { echo "SKIP: $t missing (run scripts/deps.sh check)"; exit 77; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tazu-po.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
pot="$tmp/tazu.pot"
(cd "$src" && xgettext --from-code=UTF-8 --language=C++ --keyword=Tr --keyword=N_ \
  --no-location -o "$pot" src/*/*.cpp 2>"$tmp/xgettext.log") || { echo "FAIL: xgettext" >&2; exit 1; }
n=$(grep -c '^msgid ' "$pot")
[[ $n -ge 50 ]] || { echo "FAIL: only $n texts found in the code" >&2; exit 1; }
status=0
for po in "$src"/po/*.po; do
  name=$(basename "$po")
  msgfmt --check -o /dev/null "$po" || { echo "FAIL: $name is not a valid catalogue" >&2; status=1; }
  msgcmp "$po" "$pot" || { echo "FAIL: $name lacks texts of the code (above)" >&2; status=1; }
  msgcmp --use-untranslated "$pot" "$po" ||
    { echo "FAIL: $name has texts the code no longer has (above)" >&2; status=1; }
  [[ $status == 0 ]] && echo "ok: $name translates all $n texts of the code"
done
# pieces TEXT: the fixed pieces of a text, one a line, around its %1 ... %9.
pieces() { sed 's/%[1-9]/\n/g' <<<"$1" | sed 's/^ *//; s/ *$//' | grep -v '^$'; }
# glossary FILE KIND [LAST]: every msgid and msgstr of po/en.po, up to the
# msgid LAST, has its pieces in FILE.
glossary() {
  local file=$1 kind=$2 last=${3:-} missing="" line text piece
  while IFS= read -r line; do
    text=${line#* \"}
    text=${text%\"}
    [[ -z "$text" ]] && continue
    [[ -n "$last" && "$text" == "$last" ]] && break
    while IFS= read -r piece; do
      grep -qF -- "$piece" "$file" || missing+=" \"$piece\""
    done < <(pieces "$text")
  done < <(msgcat --no-wrap "$src/po/en.po" | grep -E '^msg(id|str) ')
  if [[ -n "$missing" ]]; then
    echo "FAIL: the $kind glossary lacks$missing" >&2
    status=1
  else
    echo "ok: the $kind glossary has every text"
  fi
}
# The build step refuses what it cannot carry, naming the line, and leaves
# out what msgfmt leaves out (fuzzy and empty entries).
table="$build/tazu_po_table"
if [[ -x "$table" ]]; then
  printf 'msgid "北"\nmsgstr "n\\"\n' >"$tmp/bad.po"
  "$table" "$tmp/bad.cpp" "$tmp/bad.po" 2>"$tmp/bad.err" &&
    { echo "FAIL: po_table took an unterminated msgstr" >&2; status=1; }
  grep -q '^.*bad.po:2: ' "$tmp/bad.err" || { echo "FAIL: po_table did not name the line" >&2; status=1; }
  printf '#, fuzzy\nmsgid "北"\nmsgstr "N"\n\nmsgid "南"\nmsgstr ""\n\nmsgid "東"\nmsgstr ""\n"ea"\n"st"\n' \
    >"$tmp/xx.po"
  "$table" "$tmp/xx.cpp" "$tmp/xx.po" || { echo "FAIL: po_table refused a good catalogue" >&2; status=1; }
  grep -q '{"東", "east"}' "$tmp/xx.cpp" && ! grep -q '"北"\|"南"' "$tmp/xx.cpp" ||
    { echo "FAIL: po_table kept a fuzzy or empty entry, or lost a continued one" >&2; status=1; }
  [[ $status == 0 ]] && echo "ok: the build step's table keeps what msgfmt keeps and refuses bad lines"
fi
glossary "$src/README.md" README
if command -v man >/dev/null; then
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$src/packaging/tazu.6" 2>/dev/null | col -bx >"$tmp/tazu.txt"
  glossary "$tmp/tazu.txt" "man page" "遊び方"
else
  echo "note: no man; the man page's glossary is not checked"
fi
exit $status
