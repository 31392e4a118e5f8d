#!/usr/bin/env bash
# Checks the tree's style: scripts/style.sh [format|tidy] (both by default).
#   format  clang-format --dry-run -Werror on every C and C++ file git knows,
#           against .clang-format; it changes nothing. To apply the style to
#           a file: clang-format -i FILE.
#   tidy    clang-tidy with the checks of .clang-tidy over every translation
#           unit of a TAZU_DEV build configured in build-style/ (only its
#           compile_commands.json is needed; nothing is built). A unit
#           linted clean before with the same text is not linted again: the
#           verdicts are kept in ${XDG_CACHE_HOME:-~/.cache}/tazu-tidy
#           (TAZU_TIDY_CACHE=DIR elsewhere, TAZU_TIDY_CACHE=off lints all).
# Prints each finding and exits non-zero when there is any. TAZU_JOBS=N
# limits clang-tidy's parallel jobs (default: the number of cores).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
what=${1:-all}
jobs=${TAZU_JOBS:-$(nproc 2>/dev/null || echo 2)}
failed=0

if [[ $what == all || $what == format ]]; then
  mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
  if clang-format --dry-run -Werror "${files[@]}"; then
    echo "style: clang-format: ${#files[@]} files, no findings"
  else
    echo "style: clang-format: findings above (clang-format -i FILE applies the style)"
    failed=1
  fi
fi

if [[ $what == all || $what == tidy ]]; then
  if ! cmake -S . -B build-style -DCMAKE_BUILD_TYPE=Release -DTAZU_DEV=ON \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >build-style.log 2>&1; then
    cat build-style.log
    exit 1
  fi
  rm -f build-style.log
  log=build-style/tidy.log
  # A unit linted clean before, with the same text and checks, is not
  # linted again (scripts/tidy_cache.py); TAZU_TIDY_CACHE=off lints all.
  cache=${TAZU_TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tazu-tidy}
  units=("$(pwd)/(src|tools|tests|bench)/")
  if [[ $cache != off ]]; then
    mapfile -t units < <(python3 scripts/tidy_cache.py select "$(pwd)" build-style "$cache" "$jobs")
  fi
  rc=0
  : >"$log"
  if [[ ${#units[@]} -gt 0 ]]; then
    run-clang-tidy -p build-style -j "$jobs" -quiet "${units[@]}" >"$log" 2>&1
    rc=$?
  fi
  # One line a finding, without the colours and the quoted source.
  findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error): ' | sort -u)
  if [[ $rc -eq 0 && -z $findings ]]; then
    [[ $cache == off ]] || python3 scripts/tidy_cache.py keep build-style "$cache"
    how=""
    [[ $cache == off ]] || how=" (${#units[@]} units linted, the others unchanged since linted clean)"
    echo "style: clang-tidy: no findings$how"
  else
    [[ -n $findings ]] && echo "$findings"
    echo "style: clang-tidy: $(printf '%s' "$findings" | grep -c .) findings (full log in $log)"
    failed=1
  fi
fi
exit $failed
