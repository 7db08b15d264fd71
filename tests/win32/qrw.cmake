# QRW.exe, the real program, driven from outside as an automation tool
# would, with the test program listening on 127.0.0.1:44044.
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND TARGET QRW)
  veska_win_test(tst_qrw SERIAL TIMEOUT 400
    SOURCES tst_qrw.cpp
    LIBS ws2_32)
  target_compile_definitions(tst_qrw PRIVATE "VESKA_TEST_QRW=L\"${veska_host_drive}$<TARGET_FILE:QRW>\"")
  add_dependencies(tst_qrw QRW)
endif()
