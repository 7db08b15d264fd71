# The line-indexed reading of an outside file.
veska_fuzz(fuzz_line_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/line_file_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/common/line_file.cpp
    ${PROJECT_SOURCE_DIR}/common/file_replace.cpp
    ${PROJECT_SOURCE_DIR}/common/platform_errors.cpp
    ${PROJECT_SOURCE_DIR}/common/cp1252.cpp
  ARGS -max_total_time=20 -max_len=4096)
