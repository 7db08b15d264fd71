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
