# The libFuzzer targets: configure a separate build with clang and
# -DTAZU_FUZZ=ON (scripts/fuzz.sh does). Every target runs under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   tazu_fuzz_game        the rules: drawing off, the view left out
#   tazu_fuzz_game_drawn  the same inputs with the real view and drawing
#   tazu_fuzz_view        legal scenes drawn by the real view, bar and texts
#   tazu_fuzz_script      tazu-script's reader on any text (no view, no files)
#   tazu_fuzz_script_drawn  the same with the real view and drawing
#   tazu_fuzz_files       the readers of tazu.conf (settings and bindings),
#                         the bests and the window's state, each read back
#   tazu_fuzz_replay      the replay's reading of a file and its header
if(TAZU_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAZU_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  set(TAZU_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer -gline-tables-only)
  # Coverage guidance for the game's own code; the platform layer's pixel
  # loops only get the sanitizers, or they would dominate every run.
  set(TAZU_FUZZ_GUIDED ${TAZU_CORE_SOURCES})
  list(FILTER TAZU_FUZZ_GUIDED EXCLUDE REGEX ".*/src/platform/.*")
  # Edge counters only: traced comparisons doubled the cost of every tick,
  # and the byte language has no magic values for them to find.
  set_property(SOURCE ${TAZU_FUZZ_GUIDED} APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link
               -fno-sanitize-coverage=trace-cmp)
  # The pixel loops run unsanitized here: their checks on every pixel made a
  # tick cost ~0.4 ms and left the fuzzer a few inputs a second. The
  # sanitizer test suite still runs them under both sanitizers.
  set(TAZU_FUZZ_PLATFORM ${TAZU_CORE_SOURCES})
  list(FILTER TAZU_FUZZ_PLATFORM INCLUDE REGEX ".*/src/platform/.*")
  set_property(SOURCE ${TAZU_FUZZ_PLATFORM} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=all)

  # The game in two pieces, compiled once: the view (left out of the rules
  # fuzzers), and everything else but the PNG files, which no fuzzer writes.
  set(TAZU_FUZZ_VIEW_SOURCES ${TAZU_CORE_SOURCES})
  list(FILTER TAZU_FUZZ_VIEW_SOURCES INCLUDE REGEX ".*/src/render/(view|items|traproom)\\.cpp$")
  set(TAZU_FUZZ_RULES_SOURCES ${TAZU_CORE_SOURCES})
  list(FILTER TAZU_FUZZ_RULES_SOURCES EXCLUDE REGEX ".*/src/render/(view|items|traproom)\\.cpp$")
  list(FILTER TAZU_FUZZ_RULES_SOURCES EXCLUDE REGEX ".*/src/platform/png\\.cpp$")
  add_library(tazu_fuzz_rules_objs OBJECT ${TAZU_FUZZ_RULES_SOURCES})
  add_library(tazu_fuzz_view_objs OBJECT ${TAZU_FUZZ_VIEW_SOURCES})
  foreach(lib tazu_fuzz_rules_objs tazu_fuzz_view_objs)
    target_include_directories(${lib} PUBLIC src)
    target_compile_options(${lib} PRIVATE ${TAZU_FUZZ_FLAGS})
  endforeach()

  # The targets' own code gets edge counters too; the script reader's target
  # adds traced comparisons back, to find the command words.
  function(tazu_fuzz_target name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE tools)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer -fno-sanitize-coverage=trace-cmp
                           ${TAZU_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE tazu_fuzz_rules_objs ${TAZU_PLATFORM_LIBRARIES})
  endfunction()
  # The stand-ins for the view and the files that most targets take,
  # compiled once for all of them.
  foreach(stand_in null_view null_files)
    add_library(tazu_fuzz_${stand_in} OBJECT tools/fuzz_${stand_in}.cpp)
    target_include_directories(tazu_fuzz_${stand_in} PRIVATE tools src)
    target_compile_options(tazu_fuzz_${stand_in} PRIVATE -fsanitize=fuzzer
                           -fno-sanitize-coverage=trace-cmp ${TAZU_FUZZ_FLAGS})
  endforeach()
  set(null_view $<TARGET_OBJECTS:tazu_fuzz_null_view>)
  set(null_files $<TARGET_OBJECTS:tazu_fuzz_null_files>)
  # The harness's invariant checks scan every cell after every tick; they
  # guide nothing, and their traced comparisons cost more than the game.
  set_property(SOURCE tools/harness.cpp APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=fuzzer)
  # The script reader is part of the game (its replays), and it writes shots.
  tazu_fuzz_target(tazu_fuzz_game tools/fuzz_game.cpp tools/harness.cpp ${null_view}
                   ${null_files})
  tazu_fuzz_target(tazu_fuzz_game_drawn tools/fuzz_game.cpp tools/harness.cpp
                   ${null_files})
  target_compile_definitions(tazu_fuzz_game_drawn PRIVATE TAZU_FUZZ_DRAWN)
  target_link_libraries(tazu_fuzz_game_drawn PRIVATE tazu_fuzz_view_objs)
  tazu_fuzz_target(tazu_fuzz_view tools/fuzz_view.cpp tools/render_scenes.cpp
                   ${null_files})
  target_link_libraries(tazu_fuzz_view PRIVATE tazu_fuzz_view_objs)
  tazu_fuzz_target(tazu_fuzz_script tools/fuzz_script.cpp
                   ${null_view} ${null_files})
  tazu_fuzz_target(tazu_fuzz_script_drawn tools/fuzz_script.cpp
                   ${null_files})
  target_compile_definitions(tazu_fuzz_script_drawn PRIVATE TAZU_FUZZ_DRAWN)
  target_link_libraries(tazu_fuzz_script_drawn PRIVATE tazu_fuzz_view_objs)
  tazu_fuzz_target(tazu_fuzz_files tools/fuzz_files.cpp ${null_view}
                   ${null_files})
  tazu_fuzz_target(tazu_fuzz_replay tools/fuzz_replay.cpp ${null_view}
                   ${null_files})
  # The readers' targets look for words too (setting and key names, the
  # header).
  set_property(SOURCE tools/fuzz_script.cpp tools/fuzz_files.cpp tools/fuzz_replay.cpp APPEND
               PROPERTY COMPILE_OPTIONS -fsanitize-coverage=trace-cmp)
endif()
