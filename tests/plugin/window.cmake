veska_test(tst_plugin_window
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_plugin_window.cpp
  LIBS veska_plugin_logic)
