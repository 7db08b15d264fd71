# Index 0 on the simulator's thread, and index 0 to the data string's last
# byte at a local listener.
add_executable(bench_plugin_update ${CMAKE_CURRENT_LIST_DIR}/bench_plugin_update.cpp)
target_link_libraries(bench_plugin_update PRIVATE veska_plugin_logic benchmark::benchmark)
