# The plugin core on the simulator's thread (a whole frame, one access) and
# the field split, each beside a bare baseline built into the same program.
# Each prints Google Benchmark's table, then a summary of medians, 99th
# percentiles and ratios to the baseline. bench_plugin_frame takes about
# 45 s (the paced frames run in real time); --benchmark_repetitions=3 pools
# three runs into the summary.
foreach(name bench_plugin_frame bench_plugin_access)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE veska_plugin_core benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE VESKA_DATA_OMSI="${PROJECT_SOURCE_DIR}/data/OMSI")
endforeach()

add_executable(bench_field_split ${CMAKE_CURRENT_LIST_DIR}/bench_field_split.cpp)
target_link_libraries(bench_field_split PRIVATE veska_common benchmark::benchmark)

set_target_properties(bench_plugin_frame bench_plugin_access bench_field_split PROPERTIES AUTOMOC OFF)
