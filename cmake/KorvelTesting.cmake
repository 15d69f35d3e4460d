# korvel_add_test(<folder> <name> SOURCES <files...> [LIBS <targets...>])
# One Qt Test executable, registered with CTest, labelled by its folder, run headless.
function(korvel_add_test folder name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  set(target test_${folder}_${name})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${target} PRIVATE
    KORVEL_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KORVEL_BIN_DIR="${KORVEL_BIN_DIR}")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${folder}.${name} COMMAND ${target})
  set_tests_properties(${folder}.${name} PROPERTIES
    LABELS ${folder}
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;LC_ALL=C.UTF-8")
endfunction()
