# Sourced by scripts/windows.sh: the libraries the Windows build needs that
# Debian ships no mingw build of (SDL2, FreeType, libpng), cross-built from
# Debian's own source packages; musl's sin and cos (from its source
# package), which give the game's angles the bits glibc gives them where
# mingw-w64's x87 ones do not; and GoogleTest for the unit tests from the
# sources Debian's googletest package installs; kept in a cache outside the
# clone:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/tazu-deps/windows-<versions>-<recipe>/
# (TAZU_DEPS_DIR names another folder for it: an empty one, say, to time
# a build from nothing.)
# The key names the source versions; the recipe hash covers this file and
# the toolchain file, so a change to either builds afresh. A finished tree
# holds .complete; anything else in the cache is rebuilt. Trees of other
# recipes are removed after two days unused.
#
# windows_deps_dir        prints the tree's path (no building)
# windows_deps_ensure     builds the tree when missing, prints its path

# source package : a binary package built from it (to read the version the
# machine's package lists carry without needing deb-src lists)
windows_dep_sources=(libsdl2:libsdl2-2.0-0 freetype:libfreetype6 libpng1.6:libpng16-16 musl:musl-dev)
windows_triple=x86_64-w64-mingw32
windows_cache=${TAZU_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tazu-deps}

# "name=version" per source package, one a line, then the compiler's,
# zlib's and GoogleTest's versions. One apt-cache call: each is slow.
windows_dep_versions() {
  local entry binaries=() info
  for entry in "${windows_dep_sources[@]}"; do binaries+=("${entry#*:}"); done
  info=$(apt-cache show --no-all-versions "${binaries[@]}" 2>/dev/null) || true
  for entry in "${windows_dep_sources[@]}"; do
    local ver
    # The paragraph of that package: its Version, or the source's own
    # version when a binNMU gave the binary one of its own.
    ver=$(awk -v RS= -v want="${entry#*:}" '
      { pkg = ""; ver = ""; src = ""
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          if (lines[i] ~ /^Package: /) pkg = substr(lines[i], 10)
          if (lines[i] ~ /^Version: /) ver = substr(lines[i], 10)
          if (lines[i] ~ /^Source: .*\(.*\)/) { src = lines[i]; sub(/^[^(]*\(/, "", src); sub(/\).*/, "", src) }
        }
        if (pkg == want) { print (src != "" ? src : ver); exit } }' <<<"$info")
    [[ -n "$ver" ]] || {
      echo "windows: no version of ${entry#*:} in the package lists" >&2
      return 1
    }
    printf '%s=%s\n' "${entry%%:*}" "$ver"
  done
  dpkg-query -W -f='gcc-mingw=${Version}\n' gcc-mingw-w64-x86-64-posix 2>/dev/null
  dpkg-query -W -f='zlib-mingw=${Version}\n' libz-mingw-w64-dev 2>/dev/null
  dpkg-query -W -f='googletest=${Version}\n' googletest 2>/dev/null
}

windows_deps_dir() {
  local versions recipe short
  versions=$(windows_dep_versions) || return 1
  recipe=$(cat "$windows_root/scripts/windows_deps.sh" "$windows_root/cmake/toolchain_mingw.cmake" \
    "$windows_root/packaging/windows/musl_libm.h.in" \
    <(printf '%s\n' "$versions") | sha256sum | cut -c1-10)
  # Upstream versions in the name, for a reader of the cache.
  short=$(sed -n 's/^libsdl2=\([^+-]*\).*/sdl\1/p; s/^freetype=\([^+-]*\).*/ft\1/p; s/^libpng1.6=\([^+-]*\).*/png\1/p' \
    <<<"$versions" | paste -sd-)
  printf '%s/windows-%s-%s\n' "$windows_cache" "$short" "$recipe"
}

windows_as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "windows: needs root or sudo for: $*" >&2
    return 1
  fi
}

# Makes Debian's source packages reachable: when the machine has no deb-src
# entry, one of our own beside its deb entries, then the package lists of
# that entry alone (the other lists stay as they are).
windows_deb_src() {
  local first=${windows_dep_sources[0]%%:*}
  if apt-get source --print-uris "$first" >/dev/null 2>&1; then return 0; fi
  local ours=/etc/apt/sources.list.d/tazu-deb-src.sources
  if [[ ! -f "$ours" ]]; then
    local entries="" f
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ -f "$f" && "$f" != "$ours" ]] || continue
      # Paragraphs of Debian's archive, with Types: deb-src.
      entries+=$(awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*debian/ && /Types:[^\n]*deb/' "$f" |
        sed 's/^Types:.*/Types: deb-src/')
      entries+=$'\n\n'
    done
    if [[ -f /etc/apt/sources.list ]]; then
      local line
      while read -r line; do
        # deb [options] URI suite components
        local rest=${line#deb }
        local opts=""
        if [[ "$rest" == \[* ]]; then opts=${rest%%]*}; opts=${opts#[}; rest=${rest#*] }; fi
        read -r uri suite comps <<<"$rest"
        entries+="Types: deb-src"$'\n'"URIs: $uri"$'\n'"Suites: $suite"$'\n'"Components: $comps"$'\n'
        if [[ "$opts" =~ signed-by=([^ ]+) ]]; then entries+="Signed-By: ${BASH_REMATCH[1]}"$'\n'; fi
        entries+=$'\n'
      done < <(grep -E '^deb[[:space:]].*debian' /etc/apt/sources.list)
    fi
    if [[ -z "${entries//[[:space:]]/}" ]]; then
      echo "windows: no Debian archive entry in /etc/apt to take deb-src from" >&2
      return 1
    fi
    echo "windows: adding $ours (Debian's source packages)"
    printf '%s' "$entries" | sed '/^$/N;/^\n$/D' | windows_as_root tee "$ours" >/dev/null
  fi
  local parts
  parts=$(mktemp -d)
  cp "$ours" "$parts/"
  windows_as_root apt-get update -q -o Dir::Etc::SourceList=/dev/null \
    -o Dir::Etc::SourceParts="$parts" -o APT::Get::List-Cleanup=0 >/dev/null
  local rc=$?
  rm -rf "$parts"
  return $rc
}

# Downloads (once) the source package $1 at version $2 into the cache and
# prints the version fetched. A mirror may lack that version's files (an
# index newer than its pool): then the newest other revision of the same
# upstream version the lists offer. The choice is kept, for the next runs.
windows_fetch_source() {
  local pkg=$1 ver=$2 dir="$windows_cache/src"
  local chosen="$dir/${pkg}_${ver#*:}.chosen"
  if [[ -f "$chosen" ]]; then cat "$chosen"; return 0; fi
  windows_deb_src >&2 || return 1
  mkdir -p "$dir"
  local candidates try
  candidates=$(
    printf '%s\n' "$ver"
    apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -u |
      while read -r v; do
        [[ "$v" != "$ver" && "${v%-*}" == "${ver%-*}" ]] && printf '%s\n' "$v"
      done | sort -r -V
  )
  for try in $candidates; do
    if (cd "$dir" && apt-get source -q --download-only -o APT::Sandbox::User=root "$pkg=$try" >/dev/null 2>&1); then
      [[ "$try" == "$ver" ]] || echo "windows: $pkg $ver is not on the mirror, building $try" >&2
      printf '%s\n' "$try" >"$chosen"
      printf '%s\n' "$try"
      return 0
    fi
  done
  echo "windows: apt-get source $pkg=$ver failed (nor any other revision of it)" >&2
  return 1
}

# Unpacks source package $1 $2 (patches applied) into folder $3.
windows_unpack() {
  local dsc="$windows_cache/src/${1}_${2#*:}.dsc"
  dpkg-source --no-check -x "$dsc" "$3" >/dev/null
}

# SDL's configure asks the compiler, one small program after another,
# which of the C library's headers and functions mingw-w64 has: most of its
# time. The programs CMake's CheckIncludeFile and CheckSymbolExists would
# build for those questions, with the flags SDL asks them with, are built
# side by side beforehand, and the answers given to its configure as an
# initial cache (cmake -C). Whatever SDL asks besides, it asks itself.
windows_sdl_answers() {  # windows_sdl_answers SDL-SOURCE WORK JOBS: prints the cache file
  local src=$1 work=$2/sdl-answers jobs=$3 cc=$windows_triple-gcc-posix
  local stdc="stddef.h stdarg.h stdlib.h string.h stdio.h wchar.h float.h" q var h
  mkdir -p "$work"
  # One line a question: variable, headers (comma-separated), symbol (none
  # for a header's question), extra link flags.
  {
    for h in ctype.h float.h iconv.h inttypes.h limits.h malloc.h math.h memory.h signal.h \
      stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h strings.h sys/types.h wchar.h \
      libunwind.h linux/input.h alloca.h immintrin.h ddraw.h dsound.h dinput.h dxgi.h \
      tpcshrd.h roapi.h mmdeviceapi.h audioclient.h sensorsapi.h shellscalingapi.h; do
      var=$(tr 'a-z./' 'A-Z__' <<<"HAVE_$h")
      echo "$var $h - -"
    done
    echo "HAVE_D3D_H d3d9.h - -"
    echo "HAVE_D3D11_H d3d11_1.h - -"
    for q in strtod malloc calloc realloc free getenv setenv putenv unsetenv bsearch qsort abs \
      bcopy memset memcpy memmove memcmp strlen strlcpy strlcat _strrev _strupr _strlwr index \
      rindex strchr strrchr strstr strtok_r itoa _ltoa _uitoa _ultoa strtol strtoul _i64toa \
      _ui64toa strtoll strtoull atoi atof strcmp strncmp _stricmp strcasecmp _strnicmp \
      strncasecmp strcasestr wcscmp _wcsdup wcsdup wcslcat wcslcpy wcslen wcsncmp wcsstr \
      wcscasecmp _wcsicmp wcsncasecmp _wcsnicmp sscanf vsscanf vsnprintf fopen64 fseeko \
      fseeko64 _Exit; do
      echo "HAVE_$(tr 'a-z' 'A-Z' <<<"$q") ${stdc// /,} $q -"
    done
    for q in atan atan2 atanf atan2f ceil ceilf copysign copysignf cos cosf exp expf fabs fabsf \
      floor floorf fmod fmodf log logf log10 log10f lround lroundf pow powf round roundf scalbn \
      scalbnf sin sinf sqrt sqrtf tan tanf acos acosf asin asinf trunc truncf; do
      echo "HAVE_$(tr 'a-z' 'A-Z' <<<"$q") math.h $q -lm"
    done
    echo "HAVE_M_PI math.h M_PI -"
    echo "HAVE_SIGACTION signal.h sigaction -"
    echo "HAVE_SETJMP setjmp.h setjmp -"
    echo "HAVE_NANOSLEEP time.h nanosleep -"
    echo "HAVE_SYSCONF unistd.h sysconf -"
    echo "HAVE_SYSCTLBYNAME sys/types.h,sys/sysctl.h sysctlbyname -"
    echo "HAVE_GETAUXVAL sys/auxv.h getauxval -"
    echo "HAVE_ELF_AUX_INFO sys/auxv.h elf_aux_info -"
    echo "HAVE_POLL poll.h poll -"
    echo "HAVE_ALLOCA1 alloca.h alloca -"
    echo "HAVE_ALLOCA2 stdlib.h alloca -"
    echo "HAVE_ALLOCA3 malloc.h alloca -"
  } >"$work/questions"
  export -f windows_sdl_answer
  export cc src work
  xargs -P "$jobs" -L 1 bash -c 'windows_sdl_answer "$@"' _ <"$work/questions" || return 1
  local cache="$work/answers.cmake" answer headers symbol
  : >"$cache"
  while read -r var headers symbol _; do
    answer=$(cat "$work/$var.answer") || return 1
    if [[ $symbol == - ]]; then
      printf 'set(%s "%s" CACHE INTERNAL "Have include %s")\n' "$var" "$answer" "$headers" >>"$cache"
    else
      printf 'set(%s "%s" CACHE INTERNAL "Have symbol %s")\n' "$var" "$answer" "$symbol" >>"$cache"
    fi
  done <"$work/questions"
  printf '%s\n' "$cache"
}

# One question: the program CMake would build, and "1" or "" in WORK/VAR.answer.
windows_sdl_answer() {  # windows_sdl_answer VAR HEADERS SYMBOL LIBS
  local var=$1 headers=$2 symbol=$3 libs=$4 h c="$work/$1.c"
  {
    if [[ $symbol == - ]]; then
      printf '#include <%s>\n\nint main(void)\n{\n  return 0;\n}\n' "$headers"
    else
      printf '/* */\n'
      for h in ${headers//,/ }; do printf '#include <%s>\n' "$h"; done
      printf '\nint main(int argc, char** argv)\n{\n  (void)argv;\n#ifndef %s\n  return ((int*)(&%s))[argc];\n#else\n  (void)argc;\n  return 0;\n#endif\n}\n' \
        "$symbol" "$symbol"
    fi
  } >"$c"
  local extra=()
  [[ $libs == - ]] || extra=("$libs")
  if "$cc" -idirafter "$src/src/video/khronos" -D_GNU_SOURCE=1 "$c" -o "$work/$var.exe" "${extra[@]}" \
    >"$work/$var.log" 2>&1; then
    echo 1 >"$work/$var.answer"
  else
    echo "" >"$work/$var.answer"
  fi
}

# windows_cmake_lib NAME SRC STAGE JOBS CMAKE-ARGS...: configure, build and
# install one library into STAGE.
windows_cmake_lib() {
  local name=$1 src=$2 stage=$3 jobs=$4
  shift 4
  cmake -S "$src" -B "$src/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$windows_root/cmake/toolchain_mingw.cmake" \
    -DTAZU_WINDOWS_DEPS="$stage" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$src/build" -j"$jobs" &&
    cmake --install "$src/build"
}

# musl's sin, cos and sincos (which GCC makes of a sin and a cos of one
# angle), and the kernels they share, as libmusl_trig.a.
windows_musl_trig() {  # windows_musl_trig SRC STAGE
  local src=$1 stage=$2 f objs=()
  mkdir -p "$src/trig"
  cp "$windows_root/packaging/windows/musl_libm.h.in" "$src/trig/libm.h"
  for f in sin cos sincos __sin __cos __rem_pio2 __rem_pio2_large; do
    $windows_triple-gcc-posix -O2 -fno-builtin -I"$src/trig" -c "$src/src/math/$f.c" \
      -o "$src/trig/$f.o" || return 1
    objs+=("$src/trig/$f.o")
  done
  $windows_triple-ar rcs "$stage/lib/libmusl_trig.a" "${objs[@]}"
}

# windows_lib NAME PKG VERSION BUILD...: fetches and unpacks source
# package PKG at VERSION into WORK/NAME (none for "-"), then runs BUILD...,
# its output in WORK/NAME.log; the version fetched in WORK/NAME.version.
windows_lib() {
  local name=$1 pkg=$2 ver=$3
  shift 3
  if [[ $pkg != - ]]; then
    ver=$(windows_fetch_source "$pkg" "$ver") && windows_unpack "$pkg" "$ver" "$work/$name" || return 1
    printf '%s\n' "$ver" >"$work/$name.version"
  fi
  "$@" >"$work/$name.log" 2>&1 || { echo "windows: $name failed, the end of its log:" >&2; tail -n 30 "$work/$name.log" >&2; return 1; }
}

windows_build_sdl() {  # windows_build_sdl JOBS
  local answers
  answers=$(windows_sdl_answers "$work/sdl2" "$work" "$1") || return 1
  windows_cmake_lib SDL2 "$work/sdl2" "$stage" "$1" -C "$answers" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF \
    -DSDL_MISC=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF
}

windows_build_libs() {  # windows_build_libs STAGE WORK JOBS VERSIONS
  local stage=$1 work=$2 jobs=$3 versions=$4
  local v_sdl v_ft v_png v_musl
  v_musl=$(sed -n 's/^musl=//p' <<<"$versions")
  v_sdl=$(sed -n 's/^libsdl2=//p' <<<"$versions")
  v_ft=$(sed -n 's/^freetype=//p' <<<"$versions")
  v_png=$(sed -n 's/^libpng1.6=//p' <<<"$versions")
  # The source lists once, before the fetches run side by side.
  local pkg need=0
  for pkg in libsdl2:"$v_sdl" freetype:"$v_ft" libpng1.6:"$v_png" musl:"$v_musl"; do
    [[ -f "$windows_cache/src/${pkg%%:*}_${pkg#*:}.chosen" ]] || need=1
  done
  if [[ $need -eq 1 ]]; then windows_deb_src || return 1; fi

  # zlib is Debian's mingw build; the static one, so nothing needs zlib1.dll.
  local zlib=/usr/$windows_triple/lib/libz.a
  mkdir -p "$stage/lib/pkgconfig" "$stage/include"
  # Every library fetched, unpacked and built beside the others. SDL2 takes
  # the longest: most of the cores are its. Of SDL only what the game
  # uses: no sound, and no renderer, so that the window's pixels go to the
  # screen through GDI as they are.
  local small=$(( jobs > 4 ? 2 : 1 ))
  local big=$(( jobs > small ? jobs - small : 1 ))
  local pids=() rc=0 p
  windows_lib sdl2 libsdl2 "$v_sdl" windows_build_sdl "$big" &
  pids+=($!)
  windows_lib libpng libpng1.6 "$v_png" windows_cmake_lib libpng "$work/libpng" "$stage" 1 \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$zlib" -DZLIB_INCLUDE_DIR="/usr/$windows_triple/include" \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=OFF &
  pids+=($!)
  windows_lib freetype freetype "$v_ft" windows_cmake_lib FreeType "$work/freetype" "$stage" 1 \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$zlib" \
    -DZLIB_INCLUDE_DIR="/usr/$windows_triple/include" &
  pids+=($!)
  cp -r /usr/src/googletest "$work/googletest" || return 1
  windows_lib googletest - - windows_cmake_lib GoogleTest "$work/googletest" "$stage" "$small" \
    -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF &
  pids+=($!)
  windows_lib musl musl "$v_musl" windows_musl_trig "$work/musl" "$stage" &
  pids+=($!)
  for p in "${pids[@]}"; do wait "$p" || rc=1; done
  [[ $rc -eq 0 ]] || return 1
  versions=$(printf 'built from: libsdl2 %s, freetype %s, libpng1.6 %s, musl %s\n%s' \
    "$(cat "$work/sdl2.version")" "$(cat "$work/freetype.version")" \
    "$(cat "$work/libpng.version")" "$(cat "$work/musl.version")" "$versions")

  # The licences of what the game links, for the packages.
  local lic="$stage/licenses"
  mkdir -p "$lic"
  cp "$work/sdl2/LICENSE.txt" "$lic/SDL2.txt"
  cat "$work/freetype/docs/FTL.TXT" >"$lic/FreeType.txt"
  cp "$work/libpng/LICENSE" "$lic/libpng.txt"
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$lic/zlib.txt"
  cp "$work/musl/COPYRIGHT" "$lic/musl.txt"
  [[ -f "$stage/lib/libgtest.a" ]] || { echo "windows: GoogleTest was not built" >&2; return 1; }
  printf '%s\n' "$versions" >"$stage/VERSIONS"
}

windows_deps_ensure() {
  local jobs=${1:-8} dir versions
  dir=$(windows_deps_dir) || return 1
  # .complete's time is the tree's last use.
  if [[ -f "$dir/.complete" ]]; then touch "$dir/.complete"; printf '%s\n' "$dir"; return 0; fi
  versions=$(windows_dep_versions) || return 1
  mkdir -p "$windows_cache"
  # One builder at a time; a second waits and then finds the tree built.
  exec {lockfd}>"$windows_cache/windows.lock"
  flock "$lockfd"
  if [[ ! -f "$dir/.complete" ]]; then
    echo "windows: building SDL2, FreeType and libpng for $windows_triple into $dir" >&2
    local t0 work stage
    t0=$(date +%s)
    work=$(mktemp -d "$windows_cache/work.XXXXXX")
    stage="$work/stage"
    if ! windows_build_libs "$stage" "$work" "$jobs" "$versions" >&2; then
      rm -rf "$work"
      exec {lockfd}>&-
      return 1
    fi
    rm -rf "$dir"
    touch "$stage/.complete"
    # CMake and pkg-config files name the stage; they name the tree.
    find "$stage" -type f \( -name '*.pc' -o -name '*.cmake' -o -name '*-config' \) \
      -exec sed -i "s|$stage|$dir|g" {} +
    mv "$stage" "$dir"
    rm -rf "$work"
    # Trees of other recipes go once unused for two days: another clone, on
    # an older or newer branch, may still build with its own.
    local old
    for old in "$windows_cache"/windows-*/; do
      old=${old%/}
      [[ "$old" != "$dir" && -d "$old" ]] || continue
      [[ -n "$(find "$old/.complete" -mtime -2 2>/dev/null)" ]] || rm -rf "$old"
    done
    echo "windows: libraries built in $(( $(date +%s) - t0 )) s" >&2
  fi
  exec {lockfd}>&-
  printf '%s\n' "$dir"
}
