#!/usr/bin/env bash
# Checks the tree's style: scripts/style.sh [format|tidy] (both by default).
#   format  clang-format --dry-run -Werror on every C and C++ file git knows,
#           against .clang-format; it changes nothing. To apply the style to
#           a file: clang-format -i FILE.
#   tidy    clang-tidy with the checks of .clang-tidy over every translation
#           unit of a TAZU_DEV build configured in build-style/ (only its
#           compile_commands.json is needed; nothing is built).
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
  run-clang-tidy -p build-style -j "$jobs" -quiet "$(pwd)/(src|tools|tests|bench)/" >"$log" 2>&1
  rc=$?
  # One line a finding, without the colours and the quoted source.
  findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error): ' | sort -u)
  if [[ $rc -eq 0 && -z $findings ]]; then
    echo "style: clang-tidy: no findings"
  else
    [[ -n $findings ]] && echo "$findings"
    echo "style: clang-tidy: $(printf '%s' "$findings" | grep -c .) findings (full log in $log)"
    failed=1
  fi
fi
exit $failed
