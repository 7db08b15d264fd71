# The plugin's stop lists: the lookup of string index 0 and the update run's
# refresh on stop list files written from the input.
find_package(Threads REQUIRED)
file(GLOB fuzz_plugin_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/common/*.cpp
  ${PROJECT_SOURCE_DIR}/plugin/core/*.cpp
  ${PROJECT_SOURCE_DIR}/plugin/posix/*.cpp)
veska_fuzz(fuzz_plugin_stop_lists
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_stop_lists_fuzz.cpp ${fuzz_plugin_sources}
  LIBS Threads::Threads
  ARGS -max_total_time=20 -max_len=1024 -len_control=0)
