# QRW against the real VESKA Server, whose row 6 is switched on through its
# window on a virtual X display.
if(TARGET veska_server AND TARGET veska_testsender)
  veska_test(tst_e2e_testsender SERIAL TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_testsender.cpp
    LIBS veska_testsender)
  add_dependencies(tst_e2e_testsender veska_server)
  target_compile_definitions(tst_e2e_testsender PRIVATE VESKA_SERVER_BINARY="$<TARGET_FILE:veska_server>")
endif()
