veska_test(tst_field_split SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_field_split.cpp LIBS veska_common)
veska_test(tst_server_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_core.cpp LIBS veska_server_logic)
veska_test(tst_server_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_window.cpp LIBS veska_server_windows)
