# The profile creator's readings of outside files: the lamp database, the
# interface text table and profile files.
set(veska_creator_fuzz_sources
  ${PROJECT_SOURCE_DIR}/common/line_file.cpp
  ${PROJECT_SOURCE_DIR}/common/file_replace.cpp
  ${PROJECT_SOURCE_DIR}/common/platform_errors.cpp
  ${PROJECT_SOURCE_DIR}/common/cp1252.cpp
  ${PROJECT_SOURCE_DIR}/common/error.cpp
  ${PROJECT_SOURCE_DIR}/creator/core/folders.cpp
  ${PROJECT_SOURCE_DIR}/creator/core/interface_text.cpp
  ${PROJECT_SOURCE_DIR}/creator/core/lamp_database.cpp
  ${PROJECT_SOURCE_DIR}/creator/core/profile_file.cpp
  ${PROJECT_SOURCE_DIR}/creator/core/profile_loading.cpp)
foreach(name creator_lamp_database creator_text_table creator_profile_loading)
  veska_fuzz(fuzz_${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp ${veska_creator_fuzz_sources}
    ARGS -max_total_time=15 -max_len=4096)
endforeach()
