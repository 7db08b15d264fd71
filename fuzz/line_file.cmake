# The line-indexed reading of an outside file, built with the fuzzer's
# coverage and the sanitizers.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_line_file
    ${CMAKE_CURRENT_LIST_DIR}/line_file_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/common/line_file.cpp
    ${PROJECT_SOURCE_DIR}/common/platform_errors.cpp
    ${PROJECT_SOURCE_DIR}/common/cp1252.cpp
  )
  target_compile_options(fuzz_line_file PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(fuzz_line_file PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(fuzz_line_file PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(veska_fuzz_all fuzz_line_file)
  add_test(NAME fuzz_line_file COMMAND fuzz_line_file -max_total_time=20 -max_len=4096)
  set_tests_properties(fuzz_line_file PROPERTIES LABELS fuzz TIMEOUT 120)
endif()
