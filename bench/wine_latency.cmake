# Built in the 64-bit Windows build (from tests/win32/CMakeLists.txt) and run
# under Wine by hand:
#   tools/wine-run --prefix build/wineprefix build/win64/bench/wine_latency.exe
#   tools/wine-run --prefix build/wineprefix build/win64/bench/wine_index0.exe
# They listen on 127.0.0.1:44044 themselves, so nothing else may run there.
if(NOT WIN32)
  return()
endif()
add_executable(wine_latency ${CMAKE_CURRENT_LIST_DIR}/wine_latency.cpp)
target_link_libraries(wine_latency PRIVATE veska_wintest ws2_32)

# The baseline uses the core's delivery code and data string composer (and,
# through the core, its Windows platform pieces).
add_executable(wine_index0 ${CMAKE_CURRENT_LIST_DIR}/wine_index0.cpp
  ${PROJECT_SOURCE_DIR}/plugin/win32/worker_wake.cpp ${PROJECT_SOURCE_DIR}/plugin/win32/thread_priority.cpp)
target_link_libraries(wine_index0 PRIVATE veska_wintest veska_plugin_core ws2_32)

add_executable(wine_refresh ${CMAKE_CURRENT_LIST_DIR}/wine_refresh.cpp)
target_link_libraries(wine_refresh PRIVATE veska_wintest ws2_32)

foreach(name wine_latency wine_index0 wine_refresh)
  target_link_options(${name} PRIVATE -mconsole)
  add_dependencies(${name} VESKA)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endforeach()

# The baseline's data string equals the plugin's.
add_test(NAME wine_index0_same_output COMMAND wine_index0 --check)
set_tests_properties(wine_index0_same_output PROPERTIES TIMEOUT 120 RESOURCE_LOCK port44044)
