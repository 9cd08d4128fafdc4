# hb_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# One QtTest executable per test file group, run by ctest on the offscreen Qt platform with a
# throwaway machine root per run.
function(hb_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test hb_testsupport ${T_LIBS})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOLLENBY_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    LABELS "${T_LABELS}" TIMEOUT 600)
endfunction()
