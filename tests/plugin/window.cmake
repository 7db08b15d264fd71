veska_test(tst_plugin_window
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_plugin_window.cpp
  LIBS veska_plugin_logic)

# The windows inside the plugin's start and stop, on a real simulator folder.
veska_test(tst_plugin_window_start
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_plugin_window_start.cpp
  LIBS veska_plugin_logic)
target_compile_definitions(tst_plugin_window_start PRIVATE
  DATA_CFG="${PROJECT_SOURCE_DIR}/data/OMSI/Plugins/VESKA.cfg")
