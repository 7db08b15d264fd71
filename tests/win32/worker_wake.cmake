# The update worker's wake on Windows' own primitives, under Wine.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  veska_win_test(tst_worker_wake SOURCES tst_worker_wake.cpp ${PROJECT_SOURCE_DIR}/plugin/win32/worker_wake.cpp)
endif()
