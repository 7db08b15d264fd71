# Settings file, update runs, client socket and send gate of the plugin.
veska_test(tst_plugin_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plugin_settings.cpp
  LIBS veska_plugin_logic)
target_compile_definitions(tst_plugin_settings PRIVATE VESKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
veska_test(tst_plugin_link SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plugin_link.cpp
  LIBS veska_plugin_logic LABELS tsan)

# The real library in the real simhost, with the default settings file,
# against a server on 44044.
veska_test(tst_plugin_road SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plugin_road.cpp SERIAL)
add_dependencies(tst_plugin_road simhost VESKA)
target_compile_definitions(tst_plugin_road PRIVATE
  SIMHOST="$<TARGET_FILE:simhost>"
  VESKA_LIBRARY="$<TARGET_FILE:VESKA>"
  DATA_OMSI="${PROJECT_SOURCE_DIR}/data/OMSI")
