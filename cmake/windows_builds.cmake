# The two Windows builds of this source tree, as sub-builds of the native
# one: win32 makes the shipped 32-bit VESKA.dll, win64 its 64-bit twin,
# simhost and the Windows test programs, which CTest runs under Wine.
# Both build on every build of the native tree (BUILD_ALWAYS), so a changed
# source never leaves a stale DLL behind.
find_program(VESKA_MINGW32_CXX i686-w64-mingw32-g++-posix)
find_program(VESKA_MINGW64_CXX x86_64-w64-mingw32-g++-posix)
if(NOT VESKA_MINGW32_CXX OR NOT VESKA_MINGW64_CXX)
  message(STATUS "MinGW-w64 posix compilers not found: the Windows builds are left out (tools/deps.sh installs them)")
  return()
endif()

include(ExternalProject)

set(VESKA_WIN32_DIR ${CMAKE_BINARY_DIR}/win32)
set(VESKA_WIN64_DIR ${CMAKE_BINARY_DIR}/win64)
# One Wine prefix for everything this build runs under Wine.
set(VESKA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(VESKA_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/wine-run)

# What native tests and tools use from the Windows builds.
set(VESKA_WIN32_DLL ${VESKA_WIN32_DIR}/plugin/VESKA.dll)
set(VESKA_WIN64_DLL ${VESKA_WIN64_DIR}/plugin/VESKA.dll)
set(VESKA_WIN64_SIMHOST ${VESKA_WIN64_DIR}/simhost/simhost.exe)
set(VESKA_WIN32_SIMHOST ${VESKA_WIN32_DIR}/simhost/simhost.exe)
set(VESKA_WIN64_TESTS ${VESKA_WIN64_DIR}/tests/win32)

set(veska_windows_build_type ${CMAKE_BUILD_TYPE})
if(NOT veska_windows_build_type)
  set(veska_windows_build_type RelWithDebInfo)
endif()

ExternalProject_Add(veska_win32
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VESKA_WIN32_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake
    -DCMAKE_BUILD_TYPE=${veska_windows_build_type}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${VESKA_WIN32_DLL} ${VESKA_WIN32_SIMHOST})

ExternalProject_Add(veska_win64
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VESKA_WIN64_DIR}
  LIST_SEPARATOR |
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-x86_64.cmake
    -DCMAKE_BUILD_TYPE=${veska_windows_build_type}
    "-DCMAKE_CROSSCOMPILING_EMULATOR=${VESKA_WINE_RUN}|--prefix|${VESKA_WINEPREFIX}"
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${VESKA_WIN64_DLL} ${VESKA_WIN64_SIMHOST})

