# The plugin's texts under the ANSI code page 1250 (Wine takes the code page
# from the Linux locale's variables; here LANG alone was not enough, LC_ALL
# is). Only ASCII file names: Wine names files in the Linux locale's
# charset, and pl_PL is not installed here.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  veska_win_test(tst_code_page SOURCES tst_code_page.cpp tst_window_driver.h LIBS ws2_32)
  set_tests_properties(tst_code_page PROPERTIES ENVIRONMENT "LC_ALL=pl_PL.UTF-8")
endif()
