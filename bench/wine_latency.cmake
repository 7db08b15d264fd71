# Built in the 64-bit Windows build (from tests/win32/CMakeLists.txt) and run
# under Wine by hand:
#   tools/wine-run --prefix build/wineprefix build/win64/bench/wine_latency.exe
# It listens on 127.0.0.1:44044 itself, so nothing else may run there.
if(NOT WIN32)
  return()
endif()
add_executable(wine_latency ${CMAKE_CURRENT_LIST_DIR}/wine_latency.cpp)
target_link_libraries(wine_latency PRIVATE veska_wintest ws2_32)
target_link_options(wine_latency PRIVATE -mconsole)
add_dependencies(wine_latency VESKA)
set_target_properties(wine_latency PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
