# The whole number of an outside text, built with the fuzzer's coverage and
# the sanitizers.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_whole_number
    ${CMAKE_CURRENT_LIST_DIR}/whole_number_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/common/value_text.cpp
    ${PROJECT_SOURCE_DIR}/common/platform_errors.cpp
    ${PROJECT_SOURCE_DIR}/common/cp1252.cpp
  )
  target_compile_options(fuzz_whole_number PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(fuzz_whole_number PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(fuzz_whole_number PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(veska_fuzz_all fuzz_whole_number)
  add_test(NAME fuzz_whole_number COMMAND fuzz_whole_number -max_total_time=20 -max_len=64)
  set_tests_properties(fuzz_whole_number PROPERTIES LABELS fuzz TIMEOUT 120)
endif()
