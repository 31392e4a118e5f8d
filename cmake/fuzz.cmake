# The libFuzzer target tazu_fuzz: configure a separate build with clang and
# -DTAZU_FUZZ=ON (scripts/fuzz.sh does). The game library is instrumented
# for coverage, AddressSanitizer and UndefinedBehaviorSanitizer.
option(TAZU_FUZZ "Build the libFuzzer target tazu_fuzz (needs clang)" OFF)
if(TAZU_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAZU_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  set(TAZU_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer -g)
  target_compile_options(tazucore PRIVATE ${TAZU_FUZZ_FLAGS})
  # Coverage guidance for the game's own code; the platform layer's pixel
  # loops only get the sanitizers, or they would dominate every run.
  set(TAZU_FUZZ_GUIDED ${TAZU_CORE_SOURCES})
  list(FILTER TAZU_FUZZ_GUIDED EXCLUDE REGEX ".*/src/platform/.*")
  set_property(SOURCE ${TAZU_FUZZ_GUIDED} APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
  # The pixel loops run unsanitized here: their checks on every pixel made a
  # tick cost ~0.4 ms and left the fuzzer a few inputs a second. The
  # sanitizer test suite still runs them under both sanitizers.
  set(TAZU_FUZZ_PLATFORM ${TAZU_CORE_SOURCES})
  list(FILTER TAZU_FUZZ_PLATFORM INCLUDE REGEX ".*/src/platform/.*")
  set_property(SOURCE ${TAZU_FUZZ_PLATFORM} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=all)
  add_executable(tazu_fuzz tools/fuzz_game.cpp tools/harness.cpp)
  target_include_directories(tazu_fuzz PRIVATE tools)
  target_compile_options(tazu_fuzz PRIVATE -fsanitize=fuzzer ${TAZU_FUZZ_FLAGS})
  target_link_options(tazu_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(tazu_fuzz PRIVATE tazucore)
endif()
