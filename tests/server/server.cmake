veska_gtest(tst_field_split SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_field_split.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/allocation_counter.cpp LIBS veska_common)
veska_gtest(tst_server_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_core.cpp LIBS veska_server_posix veska_pty)
