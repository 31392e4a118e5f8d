# Linux: SDL2 on X11 or Wayland, FreeType, fontconfig to find the faces,
# libpng, Xlib for the X11 window's WM_NAME (SDL mislabels it), MIT-SHM
# and RENDER for the picture the X server scales itself.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xext xrender)

set(TAZU_BACKEND_SOURCES
  src/platform/backend/fonts_fontconfig.cpp
  src/platform/backend/files_posix.cpp
  src/platform/backend/process_posix.cpp
  src/platform/backend/display_linux.cpp
  src/platform/backend/pads_linux.cpp
  src/platform/backend/present_x11.cpp
  src/platform/backend/program_posix.cpp
  src/platform/backend/title_x11.cpp)
set(TAZU_PLATFORM_INCLUDE_DIRS ${SDL2_INCLUDE_DIRS} ${FREETYPE_INCLUDE_DIRS}
    ${FONTCONFIG_INCLUDE_DIRS} ${PNG_INCLUDE_DIRS} ${X11_INCLUDE_DIRS})
set(TAZU_PLATFORM_LIBRARIES PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::FONTCONFIG
    PkgConfig::PNG PkgConfig::X11)

# Debian's hardening for the shipped game: fortified libc calls, stack
# guards, a read-only GOT. The sanitizer and fuzz builds bring their own
# checks.
if(NOT TAZU_SANITIZE AND NOT TAZU_FUZZ)
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
