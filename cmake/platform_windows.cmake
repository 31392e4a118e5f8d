# Windows, cross-built with mingw-w64 (cmake/toolchain_mingw.cmake): SDL2,
# FreeType and libpng as scripts/windows.sh builds them from Debian's
# sources into TAZU_WINDOWS_DEPS, zlib from Debian's mingw package, all
# linked statically with the C and C++ runtimes, so that each executable
# stands alone beside its fonts. The OS through Win32's wide-character
# calls.
set(TAZU_WINDOWS_DEPS "" CACHE PATH "The libraries built for Windows (scripts/windows.sh deps)")
if(NOT EXISTS "${TAZU_WINDOWS_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "TAZU_WINDOWS_DEPS (${TAZU_WINDOWS_DEPS}) holds no libraries built for "
                      "Windows: build with scripts/windows.sh")
endif()
# The faces shipped beside the executable, from Debian's font packages.
set(TAZU_WINDOWS_FONTS /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE STRING "The font files shipped")

set(TAZU_BACKEND_SOURCES
  src/platform/backend/display_plain.cpp
  src/platform/backend/files_win32.cpp
  src/platform/backend/fonts_beside.cpp
  src/platform/backend/pads_plain.cpp
  src/platform/backend/present_plain.cpp
  src/platform/backend/program_win32.cpp
  src/platform/backend/title_plain.cpp
  src/platform/backend/win32.cpp)
set(TAZU_PLATFORM_INCLUDE_DIRS ${TAZU_WINDOWS_DEPS}/include/SDL2
    ${TAZU_WINDOWS_DEPS}/include/freetype2 ${TAZU_WINDOWS_DEPS}/include)
# SDL's static library needs the Windows libraries its DLL would bring.
# musl's sin and cos come first: mingw-w64's, the x87 instructions, lose
# the last bits of the game's angles near the axes, which glibc and musl
# keep, and the game on Windows is the game, bit for bit.
set(TAZU_PLATFORM_LIBRARIES
  ${TAZU_WINDOWS_DEPS}/lib/libmusl_trig.a ${TAZU_WINDOWS_DEPS}/lib/libSDL2.a
  ${TAZU_WINDOWS_DEPS}/lib/libfreetype.a ${TAZU_WINDOWS_DEPS}/lib/libpng16.a
  /usr/x86_64-w64-mingw32/lib/libz.a
  user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)
# The game has its own main, which SDL's would replace.
add_compile_definitions(SDL_MAIN_HANDLED)
# No DLLs of the compiler's to ship: libgcc, libstdc++ and winpthreads in.
# binmode.o: every file the C runtime opens is opened as bytes, no \n
# written as \r\n.
add_link_options(-static /usr/x86_64-w64-mingw32/lib/binmode.o)
enable_language(RC)
# Tests of POSIX's own files and folders (fork, FIFOs, links, XDG folders):
# the Windows files layer is tested under Wine by tests/windows/run.sh.
set(TAZU_PLATFORM_TESTS_LEFT_OUT test_files.cpp test_keep.cpp)

# After the targets: the icon, manifest and version of each program, the
# game a windowed program, and the fonts beside them.
function(tazu_platform_programs)
  set(ico ${CMAKE_BINARY_DIR}/tazu.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${TAZU_ICON_PNG} ${ico}
    DEPENDS ${TAZU_ICON_PNG_TARGET}
    COMMENT "Exporting the Windows icon"
    VERBATIM)
  string(REPLACE "." "," TAZU_VERSION_COMMAS "${PROJECT_VERSION},0")
  set(TAZU_VERSION_QUAD "${PROJECT_VERSION}.0")
  set(TAZU_ICO ${ico})
  # Every program, the tests too: the manifest also makes UTF-8 the code
  # page of the C runtime's and the libraries' file names (Windows 10 1903
  # on), so a path outside ASCII opens wherever it is passed.
  foreach(program tazu tazu-script tazu_tests tazu-save-loop)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(TAZU_EXE_NAME ${program})
    if(program STREQUAL tazu)
      set(TAZU_EXE_DESCRIPTION "Tazu, a first-person maze game")
    elseif(program STREQUAL tazu-script)
      set(TAZU_EXE_DESCRIPTION "Tazu's scenario runner: replays recordings and test scripts")
    else()
      set(TAZU_EXE_DESCRIPTION "Tazu's ${program}")
    endif()
    set(TAZU_MANIFEST ${CMAKE_BINARY_DIR}/windows/${program}.manifest)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/tazu.manifest.in ${TAZU_MANIFEST} @ONLY)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/tazu.rc.in
                   ${CMAKE_BINARY_DIR}/windows/${program}.rc @ONLY)
    set_source_files_properties(${CMAKE_BINARY_DIR}/windows/${program}.rc PROPERTIES
      OBJECT_DEPENDS "${ico};${TAZU_MANIFEST}")
    target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/windows/${program}.rc)
  endforeach()
  # A double click opens no console window; the runner, a pipe's tool, is a
  # console program.
  set_target_properties(tazu PROPERTIES WIN32_EXECUTABLE ON)

  set(copied)
  foreach(font ${TAZU_WINDOWS_FONTS})
    get_filename_component(name ${font} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fonts/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${font} ${CMAKE_BINARY_DIR}/fonts/${name}
      DEPENDS ${font}
      VERBATIM)
    list(APPEND copied ${CMAKE_BINARY_DIR}/fonts/${name})
  endforeach()
  add_custom_target(tazu_fonts DEPENDS ${copied})
  foreach(program tazu tazu-script tazu_tests)
    if(TARGET ${program})
      add_dependencies(${program} tazu_fonts)
    endif()
  endforeach()
endfunction()
