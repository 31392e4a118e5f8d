# Windows (built with mingw-w64): SDL2, FreeType and libpng built for it;
# the faces shipped beside the executable. Not yet complete: the
# libraries' location is for the Windows build to fill in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)

# Still to come: backend/files_win32.cpp, the files and the process (see
# platform/files.h).
set(TAZU_BACKEND_SOURCES
  src/platform/backend/fonts_beside.cpp
  src/platform/backend/display_plain.cpp
  src/platform/backend/title_plain.cpp)
set(TAZU_PLATFORM_INCLUDE_DIRS ${SDL2_INCLUDE_DIRS} ${FREETYPE_INCLUDE_DIRS} ${PNG_INCLUDE_DIRS})
set(TAZU_PLATFORM_LIBRARIES PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::PNG)
