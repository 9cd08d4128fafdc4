# hb_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [DEFINITIONS ...] [DEPENDS ...]
#             [DISPLAYS offscreen|xvfb|openbox ...])
# DEPENDS names executables the test starts, built before it.
# One QtTest executable per group of tests, run by ctest on each of DISPLAYS (the offscreen Qt
# platform unless given): "offscreen" as `name`, "xvfb" (an X display without a window manager)
# as `name_xvfb` and "openbox" (the same under the openbox window manager) as `name_openbox`.
# The sanitizer build keeps only the tests labelled "badinput" or "fuzz".
function(hb_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;DEFINITIONS;DEPENDS;DISPLAYS" ${ARGN})
  if(HOLLENBY_SANITIZE AND NOT ("badinput" IN_LIST T_LABELS OR "fuzz" IN_LIST T_LABELS))
    return()
  endif()
  if(NOT T_DISPLAYS)
    set(T_DISPLAYS offscreen)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test hb_testsupport ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE ${T_DEFINITIONS})
  if(T_DEPENDS)
    add_dependencies(${T_NAME} ${T_DEPENDS})
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  foreach(display IN LISTS T_DISPLAYS)
    if(display STREQUAL "offscreen")
      add_test(NAME ${T_NAME} COMMAND ${T_NAME})
      set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOLLENBY_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
        LABELS "${T_LABELS}" TIMEOUT 900)
    else()
      add_test(NAME ${T_NAME}_${display}
               COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-on-display ${display}
                       $<TARGET_FILE:${T_NAME}>)
      set_tests_properties(${T_NAME}_${display} PROPERTIES
        ENVIRONMENT "HOLLENBY_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
        LABELS "${T_LABELS};${display}" TIMEOUT 900)
    endif()
  endforeach()
endfunction()
