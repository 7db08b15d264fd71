veska_test(tst_testsender_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_testsender_window.cpp LIBS veska_testsender)
veska_test(tst_gauge_sweep SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gauge_sweep.cpp LIBS veska_testsender)
