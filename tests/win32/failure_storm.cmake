# Failures inside the exports, many of them: one box thread, a bounded queue.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  veska_win_test(tst_failure_storm SOURCES tst_failure_storm.cpp tst_window_driver.h LIBS veska_win32 ws2_32)
endif()
