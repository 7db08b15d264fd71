# The field split and the server's read path.
veska_fuzz(fuzz_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/server_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/common/data_string.cpp
    ${PROJECT_SOURCE_DIR}/common/value_text.cpp
    ${PROJECT_SOURCE_DIR}/server/device_channel.cpp
    ${PROJECT_SOURCE_DIR}/server/outside_program.cpp
    ${PROJECT_SOURCE_DIR}/server/server_core.cpp
    ${PROJECT_SOURCE_DIR}/server/server_core.h
  LIBS veska_common veska_qtshared veska_test_support Qt6::Network Qt6::SerialPort
  ARGS -max_total_time=30 -runs=2000000 -max_len=1024
  ENVIRONMENT QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0)
