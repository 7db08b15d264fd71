# simhost under Wine with the plugin's 64-bit twin -> the real "VESKA
# Server.exe" under Wine -> three pseudo-terminal boards (rows 1, 2 and 6).
if(TARGET veska_win64)
  veska_boards_test(tst_e2e_simhost PROGRAM ${VESKA_WIN64_TESTS}/tst_e2e_simhost.exe PORTS com3 com4 com8)
endif()
