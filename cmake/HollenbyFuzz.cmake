# hb_add_fuzzer(NAME name SOURCES ... LIBS ... SEED_DIRS dir... | SEED_GENERATOR target [SECONDS n])
# A libFuzzer target of the sanitizer build (clang only), run by ctest for a bounded time over a
# corpus in the build folder. The corpus starts as a copy of the SEED_DIRS (relative to the
# calling folder; copied so that the fuzzer's new inputs never land in the source tree) or as
# what SEED_GENERATOR writes into the folder given as its argument. Other builds skip it.
function(hb_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SEED_GENERATOR;SECONDS" "SOURCES;LIBS;SEED_DIRS" ${ARGN})
  if(NOT (HOLLENBY_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 30)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus)
  if(F_SEED_GENERATOR)
    add_test(NAME ${F_NAME}_seeds COMMAND ${F_SEED_GENERATOR} ${corpus})
  else()
    list(TRANSFORM F_SEED_DIRS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    add_test(NAME ${F_NAME}_seeds COMMAND ${CMAKE_COMMAND} -E copy_directory ${F_SEED_DIRS} ${corpus})
  endif()
  set_tests_properties(${F_NAME}_seeds PROPERTIES FIXTURES_SETUP ${F_NAME}_corpus LABELS fuzz)
  # A picture may legitimately take seconds to draw at its largest allowed size under the
  # sanitizers on a busy machine: only a unit that runs for a minute counts as a hang.
  add_test(NAME ${F_NAME}
           COMMAND ${F_NAME} -max_total_time=${F_SECONDS} -timeout=60 -rss_limit_mb=2048 ${corpus})
  set_tests_properties(${F_NAME} PROPERTIES FIXTURES_REQUIRED ${F_NAME}_corpus LABELS fuzz
    TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()
