# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, for std::thread and std::mutex). Used for the game and for
# the libraries scripts/windows.sh builds from Debian's source packages.
# TAZU_WINDOWS_DEPS names the folder those libraries are installed in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAZU_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAZU_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAZU_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TAZU_MINGW_TRIPLE}-windres)

# Inherited by try_compile projects and the libraries' own builds.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAZU_WINDOWS_DEPS)
if(NOT TAZU_WINDOWS_DEPS AND DEFINED ENV{TAZU_WINDOWS_DEPS})
  set(TAZU_WINDOWS_DEPS $ENV{TAZU_WINDOWS_DEPS})
endif()

# Headers and libraries only from the mingw tree and the built libraries;
# programs (the generators, pkg-config) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TAZU_MINGW_TRIPLE} ${TAZU_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the Windows .pc files, never the build machine's.
if(TAZU_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${TAZU_WINDOWS_DEPS}/lib/pkgconfig:/usr/${TAZU_MINGW_TRIPLE}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/${TAZU_MINGW_TRIPLE}/lib/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
