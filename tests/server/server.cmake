veska_test(tst_field_split SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_field_split.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/allocation_counter.cpp LIBS veska_common)
veska_test(tst_server_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_core.cpp LIBS veska_server_logic)
veska_test(tst_server_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_window.cpp LIBS veska_server_windows)
veska_test(tst_server_splash SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_splash.cpp LIBS veska_server_windows)
veska_test(tst_server_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_program.cpp SERIAL)
target_compile_definitions(tst_server_program PRIVATE
  VESKA_SERVER_BINARY="$<TARGET_FILE:veska_server>" VESKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(tst_server_program veska_server)
