# The server's Windows test programs: they start the real "VESKA Server.exe"
# and drive it from outside. CTest runs them from the native build, inside
# the pseudo-terminal boards of tools/boards (tests/server/server.cmake).
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND TARGET veska_server)
  add_executable(tavoser_standin WIN32 ${PROJECT_SOURCE_DIR}/tests/server/win32/tavoser_standin.cpp)
  target_link_options(tavoser_standin PRIVATE -municode)
  set_target_properties(tavoser_standin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

  add_executable(tst_server_program ${PROJECT_SOURCE_DIR}/tests/server/win32/tst_server_program.cpp)
  target_include_directories(tst_server_program PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(tst_server_program PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    "VESKA_SERVER_EXE=L\"${veska_host_drive}$<TARGET_FILE:veska_server>\""
    "VESKA_TAVOSER_STANDIN=L\"${veska_host_drive}$<TARGET_FILE:tavoser_standin>\"")
  target_link_libraries(tst_server_program PRIVATE ws2_32 user32 gdi32)
  target_link_options(tst_server_program PRIVATE -mconsole)
  set_target_properties(tst_server_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_dependencies(tst_server_program veska_server tavoser_standin)
endif()

# Ticks rows of a running server: the end-to-end tests' user.
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND TARGET veska_server)
  add_executable(switch_rows ${PROJECT_SOURCE_DIR}/tests/server/win32/switch_rows.cpp)
  target_include_directories(switch_rows PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(switch_rows PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    "VESKA_SERVER_EXE=L\"${veska_host_drive}$<TARGET_FILE:veska_server>\"")
  target_link_libraries(switch_rows PRIVATE ws2_32 user32 gdi32)
  target_link_options(switch_rows PRIVATE -mconsole)
  set_target_properties(switch_rows PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endif()

# simhost with the plugin's twin -> the real server -> three boards.
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND TARGET veska_server)
  add_executable(tst_e2e_simhost ${PROJECT_SOURCE_DIR}/tests/server/win32/tst_e2e_simhost.cpp)
  target_include_directories(tst_e2e_simhost PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(tst_e2e_simhost PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    "VESKA_SERVER_EXE=L\"${veska_host_drive}$<TARGET_FILE:veska_server>\""
    "VESKA_DATA_OMSI=L\"${veska_host_drive}${PROJECT_SOURCE_DIR}/data/OMSI\""
    "VESKA_TWIN_DLL=L\"${veska_host_drive}$<TARGET_FILE:VESKA>\""
    "VESKA_SIMHOST=L\"${veska_host_drive}$<TARGET_FILE:simhost>\"")
  target_link_libraries(tst_e2e_simhost PRIVATE ws2_32 user32 gdi32)
  target_link_options(tst_e2e_simhost PRIVATE -mconsole)
  set_target_properties(tst_e2e_simhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_dependencies(tst_e2e_simhost veska_server VESKA simhost)
endif()

# The bare baseline of bench/bench_server_wine.cpp, beside the benchmarks.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_executable(bare_relay ${PROJECT_SOURCE_DIR}/bench/bare_relay.cpp)
  target_compile_definitions(bare_relay PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_libraries(bare_relay PRIVATE ws2_32)
  target_link_options(bare_relay PRIVATE -mconsole)
  set_target_properties(bare_relay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
