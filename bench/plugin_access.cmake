add_executable(bench_plugin_access ${CMAKE_CURRENT_LIST_DIR}/plugin_access.cpp)
target_include_directories(bench_plugin_access PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_plugin_access PRIVATE veska_plugin_logic benchmark::benchmark ${CMAKE_DL_LIBS})
add_dependencies(bench_plugin_access VESKA)
target_compile_definitions(bench_plugin_access PRIVATE VESKA_LIBRARY="$<TARGET_FILE:VESKA>"
  VESKA_DEFAULT_SETTINGS="${PROJECT_SOURCE_DIR}/data/OMSI/Plugins/VESKA.cfg")
