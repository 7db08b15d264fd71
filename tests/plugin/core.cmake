veska_test(tst_variable_map SOURCES tst_variable_map.cpp LIBS veska_plugin_logic)
veska_test(tst_stop_lists SOURCES tst_stop_lists.cpp LIBS veska_plugin_logic)

add_executable(veska_abi_host ${CMAKE_CURRENT_LIST_DIR}/abi_host.cpp)
target_include_directories(veska_abi_host PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(veska_abi_host PRIVATE ${CMAKE_DL_LIBS})
veska_test(tst_plugin_exports SOURCES tst_plugin_exports.cpp LIBS Qt6::Widgets ${CMAKE_DL_LIBS})
add_dependencies(tst_plugin_exports VESKA veska_abi_host)
target_compile_definitions(tst_plugin_exports PRIVATE
  VESKA_LIBRARY="$<TARGET_FILE:VESKA>"
  ABI_HOST="$<TARGET_FILE:veska_abi_host>")
