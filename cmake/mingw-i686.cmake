# Cross build for Windows with the MinGW-w64 i686 compilers (posix threads).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VESKA_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Floats are computed in SSE registers, rounded to 32 bits at each step as
# in the 64-bit twin that the tests run; x87 would keep 80 bits.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
