# The field split and the server core's read path.
veska_fuzz(fuzz_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/server_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/common/boxes.cpp
    ${PROJECT_SOURCE_DIR}/common/cp1252.cpp
    ${PROJECT_SOURCE_DIR}/common/data_string.cpp
    ${PROJECT_SOURCE_DIR}/common/error.cpp
    ${PROJECT_SOURCE_DIR}/common/line_file.cpp
    ${PROJECT_SOURCE_DIR}/common/file_replace.cpp
    ${PROJECT_SOURCE_DIR}/common/platform_errors.cpp
    ${PROJECT_SOURCE_DIR}/common/value_text.cpp
    ${PROJECT_SOURCE_DIR}/server/core/null_platform.cpp
    ${PROJECT_SOURCE_DIR}/server/core/server_core.cpp
  ARGS -max_total_time=30 -runs=2000000 -max_len=1024)
