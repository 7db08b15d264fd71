# The server core's read path beside a bare model of it.
add_executable(bench_server_read ${CMAKE_CURRENT_LIST_DIR}/bench_server_read.cpp)
target_include_directories(bench_server_read PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_server_read PRIVATE veska_server_core benchmark::benchmark)

# Under Wine: the real server and the bare relay (bare_relay.exe, built in
# the win64 build) between a TCP client and three pseudo-terminal boards.
# Run by hand inside a network namespace of its own, nothing else on 44044:
#   build/bench/bench_server_wine "build/win64/server/win32/VESKA Server.exe" \
#     build/win64/tests/win32/switch_rows.exe build/win64/bench/bare_relay.exe \
#     tools/wine-run build/wineprefix
add_executable(bench_server_wine ${CMAKE_CURRENT_LIST_DIR}/bench_server_wine.cpp)
target_include_directories(bench_server_wine PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_server_wine PRIVATE veska_pty)
