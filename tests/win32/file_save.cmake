# Saves of settings files as the platform meets them. The link and its target
# are made on the Linux side first: Wine cannot make a link.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(veska_link_folder ${CMAKE_CURRENT_BINARY_DIR}/file_save_link)
  add_test(NAME tst_file_save_link
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${veska_link_folder} -P ${CMAKE_CURRENT_LIST_DIR}/fixtures/file_save_link.cmake)
  set_tests_properties(tst_file_save_link PROPERTIES FIXTURES_SETUP file_save_link)
  veska_win_test(tst_file_save SOURCES tst_file_save.cpp tst_window_driver.h LIBS ws2_32)
  target_compile_definitions(tst_file_save PRIVATE "VESKA_TEST_LINK_FOLDER=L\"${veska_host_drive}${veska_link_folder}\"")
  set_tests_properties(tst_file_save PROPERTIES FIXTURES_REQUIRED file_save_link)
endif()
