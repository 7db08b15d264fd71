# The plugin list reader of simhost (outside text: any file in Plugins/),
# with the property that what it read writes back to a file it reads the same.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_simhost_plugin_list
    ${CMAKE_CURRENT_LIST_DIR}/simhost_plugin_list_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/simhost/plugin_list.cpp
    ${PROJECT_SOURCE_DIR}/common/line_file.cpp
    ${PROJECT_SOURCE_DIR}/common/cp1252.cpp
    ${PROJECT_SOURCE_DIR}/common/platform_errors.cpp)
  target_compile_options(fuzz_simhost_plugin_list PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(fuzz_simhost_plugin_list PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(fuzz_simhost_plugin_list PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(veska_fuzz_all fuzz_simhost_plugin_list)
  add_test(NAME fuzz_simhost_plugin_list
    COMMAND fuzz_simhost_plugin_list -max_total_time=20 -runs=2000000 -max_len=4096)
  set_tests_properties(fuzz_simhost_plugin_list PROPERTIES LABELS fuzz TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
