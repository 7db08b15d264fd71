# The field split and the server's read path, the code under test built with
# the fuzzer's coverage and the sanitizers.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_server
    ${CMAKE_CURRENT_LIST_DIR}/server_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/common/data_string.cpp
    ${PROJECT_SOURCE_DIR}/common/value_text.cpp
    ${PROJECT_SOURCE_DIR}/server/device_channel.cpp
    ${PROJECT_SOURCE_DIR}/server/outside_program.cpp
    ${PROJECT_SOURCE_DIR}/server/server_core.cpp
    ${PROJECT_SOURCE_DIR}/server/server_core.h
  )
  target_compile_options(fuzz_server PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(fuzz_server PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(fuzz_server PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_server PRIVATE veska_common veska_qtshared veska_test_support Qt6::Network Qt6::SerialPort)
  add_dependencies(veska_fuzz_all fuzz_server)
  add_test(NAME fuzz_server COMMAND fuzz_server -max_total_time=30 -runs=2000000 -max_len=1024)
  set_tests_properties(fuzz_server PROPERTIES LABELS fuzz TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
endif()
