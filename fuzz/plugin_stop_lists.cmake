# The plugin's stop lists: the lookup of string index 0 and the update run's
# refresh on stop list files written from the input, the core built with the
# fuzzer's coverage and the sanitizers.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  find_package(Threads REQUIRED)
  file(GLOB fuzz_plugin_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/common/*.cpp
    ${PROJECT_SOURCE_DIR}/plugin/core/*.cpp
    ${PROJECT_SOURCE_DIR}/plugin/posix/*.cpp)
  add_executable(fuzz_plugin_stop_lists ${CMAKE_CURRENT_LIST_DIR}/plugin_stop_lists_fuzz.cpp ${fuzz_plugin_sources})
  set_target_properties(fuzz_plugin_stop_lists PROPERTIES AUTOMOC OFF)
  target_compile_options(fuzz_plugin_stop_lists PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(fuzz_plugin_stop_lists PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(fuzz_plugin_stop_lists PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_plugin_stop_lists PRIVATE Threads::Threads)
  add_dependencies(veska_fuzz_all fuzz_plugin_stop_lists)
  add_test(NAME fuzz_plugin_stop_lists COMMAND fuzz_plugin_stop_lists -max_total_time=20 -max_len=1024 -len_control=0)
  set_tests_properties(fuzz_plugin_stop_lists PROPERTIES LABELS fuzz TIMEOUT 120)
endif()
