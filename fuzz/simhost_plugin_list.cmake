# The plugin list reader of simhost (outside text: any file in Plugins/),
# with the property that what it read writes back to a file it reads the same.
veska_fuzz(fuzz_simhost_plugin_list
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/simhost_plugin_list_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/simhost/plugin_list.cpp
    ${PROJECT_SOURCE_DIR}/common/line_file.cpp
    ${PROJECT_SOURCE_DIR}/common/file_replace.cpp
    ${PROJECT_SOURCE_DIR}/common/cp1252.cpp
    ${PROJECT_SOURCE_DIR}/common/platform_errors.cpp
  ARGS -max_total_time=20 -runs=2000000 -max_len=4096
  ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
