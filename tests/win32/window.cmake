# The plugin window, its boxes and its socket, driven through the real DLL
# on a host thread with the simulator's plain message loop. The tests
# listen on port 44044 themselves.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  veska_win_test(tst_window_plugin SERIAL
    SOURCES tst_window_plugin.cpp tst_window_driver.h
    LIBS ws2_32)
endif()
