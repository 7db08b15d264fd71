# Cross build for Windows with the MinGW-w64 x86_64 compilers (posix threads).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VESKA_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
