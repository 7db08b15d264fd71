# The whole number of an outside text.
veska_fuzz(fuzz_whole_number
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/whole_number_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/common/value_text.cpp
    ${PROJECT_SOURCE_DIR}/common/platform_errors.cpp
    ${PROJECT_SOURCE_DIR}/common/cp1252.cpp
  ARGS -max_total_time=20 -max_len=64)
