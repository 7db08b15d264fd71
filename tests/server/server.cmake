veska_gtest(tst_field_split SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_field_split.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/allocation_counter.cpp LIBS veska_common)
veska_gtest(tst_server_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_core.cpp LIBS veska_server_posix veska_pty veska_native_test_support)

# The shipped Windows program, and the real program under Wine driven by the
# Windows test program, with pseudo-terminal boards as COM3, COM4 and COM8.
if(TARGET veska_win64)
  set(veska_server_exe "${VESKA_WIN64_DIR}/server/win32/VESKA Server.exe")
  veska_gtest(tst_server_exe SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_exe.cpp)
  add_dependencies(tst_server_exe veska_win64)
  target_compile_definitions(tst_server_exe PRIVATE "VESKA_SERVER_EXE=\"${veska_server_exe}\"")

  veska_boards_test(tst_server_program PROGRAM ${VESKA_WIN64_TESTS}/tst_server_program.exe PORTS com3 com4 com8)
endif()

# The read path's bare benchmark model gives what the core gives.
veska_gtest(tst_server_bare_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_server_bare_model.cpp LIBS veska_server_core)
