# QRW.exe into VESKA Server.exe into a board, driven from outside; CTest runs
# it from the native build inside the pseudo-terminal boards of tools/boards
# (tests/e2e/testsender.cmake).
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND TARGET QRW AND TARGET veska_server)
  add_executable(tst_e2e_testsender ${PROJECT_SOURCE_DIR}/tests/e2e/win32/tst_e2e_testsender.cpp)
  target_include_directories(tst_e2e_testsender PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(tst_e2e_testsender PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    "VESKA_SERVER_EXE=L\"${veska_host_drive}$<TARGET_FILE:veska_server>\""
    "VESKA_TEST_QRW=L\"${veska_host_drive}$<TARGET_FILE:QRW>\"")
  target_link_libraries(tst_e2e_testsender PRIVATE veska_common ws2_32 user32 gdi32)
  target_link_options(tst_e2e_testsender PRIVATE -mconsole)
  add_dependencies(tst_e2e_testsender veska_server QRW)
endif()
