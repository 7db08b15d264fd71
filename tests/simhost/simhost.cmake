veska_test(tst_simhost SOURCES tst_simhost.cpp)
add_dependencies(tst_simhost simhost VESKA)
target_compile_definitions(tst_simhost PRIVATE
  SIMHOST="$<TARGET_FILE:simhost>"
  VESKA_LIBRARY="$<TARGET_FILE:VESKA>"
  DATA_OMSI="${PROJECT_SOURCE_DIR}/data/OMSI")
