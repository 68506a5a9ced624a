# 32-bit Windows programs, cross-compiled with MinGW-w64, for machines whose Firebird client
# is 32-bit only.
set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
