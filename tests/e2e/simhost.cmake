# simhost under Wine with the plugin's 64-bit twin -> the real VESKA Server
# -> a pseudo-terminal board on row 6.
if(TARGET veska_win64 AND TARGET veska_server)
  veska_test(tst_e2e_simhost SERIAL TIMEOUT 400
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_simhost.cpp)
  add_dependencies(tst_e2e_simhost veska_server veska_win64)
  target_compile_definitions(tst_e2e_simhost PRIVATE
    VESKA_SERVER_BINARY="$<TARGET_FILE:veska_server>"
    VESKA_WIN64_DLL="${VESKA_WIN64_DLL}"
    VESKA_WIN64_SIMHOST="${VESKA_WIN64_SIMHOST}"
    VESKA_WINE_RUN="${VESKA_WINE_RUN}"
    VESKA_WINEPREFIX="${VESKA_WINEPREFIX}"
    VESKA_DATA_OMSI="${PROJECT_SOURCE_DIR}/data/OMSI")
endif()
