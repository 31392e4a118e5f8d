# The browser, built with emscripten: SDL2, FreeType, libpng and zlib built
# for it from Debian's own sources by scripts/web_deps.sh, found under
# TAZU_WEB_PREFIX; the faces come with the page (scripts/web.sh).
set(TAZU_WEB_PREFIX "" CACHE PATH "The libraries scripts/web_deps.sh built for the browser")
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TAZU_PLATFORM=web is built with emscripten (emcmake cmake); see scripts/web.sh")
endif()
if(NOT EXISTS "${TAZU_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TAZU_WEB_PREFIX (${TAZU_WEB_PREFIX}) holds no libSDL2.a; see scripts/web.sh")
endif()

set(TAZU_BACKEND_SOURCES
  src/platform/backend/display_plain.cpp
  src/platform/backend/files_posix.cpp
  src/platform/backend/fonts_web.cpp
  src/platform/backend/pads_plain.cpp
  src/platform/backend/present_plain.cpp
  src/platform/backend/process_web.cpp
  src/platform/backend/program_posix.cpp
  src/platform/backend/title_plain.cpp)
set(TAZU_PLATFORM_INCLUDE_DIRS ${TAZU_WEB_PREFIX}/include ${TAZU_WEB_PREFIX}/include/SDL2
    ${TAZU_WEB_PREFIX}/include/freetype2)
set(TAZU_PLATFORM_LIBRARIES ${TAZU_WEB_PREFIX}/lib/libSDL2.a ${TAZU_WEB_PREFIX}/lib/libfreetype.a
    ${TAZU_WEB_PREFIX}/lib/libpng16.a ${TAZU_WEB_PREFIX}/lib/libz.a)
# The scenario runner stops at a bad line by throwing: emscripten catches
# C++ exceptions only when asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The page's own entry point: the loop is the browser's.
set(TAZU_MAIN_SOURCE src/main_web.cpp)

# The page: a module the page's own script starts (page.js), growing
# memory, the file system the page fills and watches, and what it calls.
# Linked at -O2 (after the build type's -O3): binaryen's -O3 takes twice
# as long and makes the wasm larger, the game no faster.
set(TAZU_MAIN_LINK_OPTIONS -O2
  -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web,worker
  -sEXPORTED_FUNCTIONS=_main,_tazu_scores_json,_tazu_merge_bests,_tazu_route
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,ENV,addRunDependency,removeRunDependency)
# Tools and tests run under node on the real file system, in the
# environment node was given. Their code is compiled as the page's, but
# their links skip binaryen's optimising passes (-O1 after the build
# type's -O3): seconds a link, for tests a second slower.
set(TAZU_TOOL_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
  --pre-js=${CMAKE_SOURCE_DIR}/web/node_env.js -O1)

# The tests under node, less the death tests (no processes to fork) and
# the checks of the number conversions against the C++ library's own,
# which emscripten's lacks.
set(TAZU_PLATFORM_TESTS_LEFT_OUT test_platform.cpp test_reals.cpp)
# GoogleTest from Debian's sources, built here.
if(TAZU_DEV AND NOT TARGET GTest::gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
