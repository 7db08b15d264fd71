# The server core's read path beside a bare model of it.
add_executable(bench_server_read ${CMAKE_CURRENT_LIST_DIR}/bench_server_read.cpp)
target_include_directories(bench_server_read PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_server_read PRIVATE veska_server_core benchmark::benchmark)
set_target_properties(bench_server_read PROPERTIES AUTOMOC OFF)
