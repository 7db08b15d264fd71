# The shared Win32 layer, in place (no simulator folder); its separators
# once more under a German locale. (Wine names files in the Linux locale's
# charset, so only cases without non-ASCII file names run under a LANG whose
# Linux locale is not installed.)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_executable(tst_win32_layer tst_win32_layer.cpp)
  target_link_libraries(tst_win32_layer PRIVATE veska_wintest veska_win32)
  target_link_options(tst_win32_layer PRIVATE -mconsole)
  add_test(NAME tst_win32_layer COMMAND tst_win32_layer)
  set_tests_properties(tst_win32_layer PROPERTIES TIMEOUT 120)
  add_test(NAME tst_win32_layer_german COMMAND tst_win32_layer separatorsOfTheUsersLocale)
  set_tests_properties(tst_win32_layer_german PROPERTIES TIMEOUT 120 ENVIRONMENT "LANG=de_DE.UTF-8")
endif()
