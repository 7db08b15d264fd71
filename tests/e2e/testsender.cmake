# QRW.exe -> VESKA Server.exe -> a pseudo-terminal board on row 6 (COM8), all
# under Wine; the Windows test program drives both windows and reads the
# board's record.
if(TARGET veska_win64)
  veska_boards_test(tst_e2e_testsender PROGRAM ${VESKA_WIN64_TESTS}/tst_e2e_testsender.exe PORTS com8 TIMEOUT 300)
endif()
