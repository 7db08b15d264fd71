# The real Tesselo.exe under Wine, driven from outside as an automation tool
# would: windows by class and caption, controls by position and identifier,
# menus, keys, message boxes, and drags with the mouse on the display.
# It moves the one mouse pointer of the shared display, so it runs alone
# among the Windows tests.
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND TARGET Tesselo)
  add_executable(tst_tesselo tst_tesselo.cpp)
  target_link_libraries(tst_tesselo PRIVATE veska_wintest veska_creator_core veska_win32)
  target_compile_definitions(tst_tesselo PRIVATE "VESKA_TEST_TESSELO=L\"${veska_host_drive}$<TARGET_FILE:Tesselo>\"")
  target_link_options(tst_tesselo PRIVATE -mconsole)
  add_dependencies(tst_tesselo Tesselo)
  add_test(NAME tst_tesselo COMMAND tst_tesselo)
  set_tests_properties(tst_tesselo PROPERTIES TIMEOUT 300 RESOURCE_LOCK port44044)
endif()
