# QRW against the real "VESKA Server.exe" under Wine, whose row 6 is switched
# on through its window; the board is a pseudo-terminal linked as COM8.
if(TARGET veska_win64 AND TARGET veska_testsender)
  veska_test(tst_e2e_testsender SERIAL TIMEOUT 400
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_testsender.cpp ${PROJECT_SOURCE_DIR}/tests/support/server_on_display.cpp
    LIBS veska_testsender)
  add_dependencies(tst_e2e_testsender veska_win64)
  target_compile_definitions(tst_e2e_testsender PRIVATE
    "VESKA_SERVER_EXE=\"${VESKA_WIN64_DIR}/server/win32/VESKA Server.exe\""
    "VESKA_SWITCH_ROWS=\"${VESKA_WIN64_TESTS}/switch_rows.exe\""
    VESKA_WINE_RUN="${VESKA_WINE_RUN}"
    VESKA_WINEPREFIX="${VESKA_WINEPREFIX}")
endif()
