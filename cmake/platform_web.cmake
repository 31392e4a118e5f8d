# The browser (built with emscripten): SDL2, FreeType and libpng built for
# it; the faces in the page's own files. Not yet complete: the libraries'
# location and the page are for the web build to fill in.
set(TAZU_BACKEND_SOURCES
  src/platform/backend/fonts_beside.cpp
  src/platform/backend/files_posix.cpp
  src/platform/backend/display_plain.cpp
  src/platform/backend/pads_plain.cpp
  src/platform/backend/program_posix.cpp
  src/platform/backend/title_plain.cpp)
set(TAZU_PLATFORM_INCLUDE_DIRS)
set(TAZU_PLATFORM_LIBRARIES)
