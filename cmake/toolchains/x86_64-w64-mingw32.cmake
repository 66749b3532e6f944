# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads g++); the tests
# run under Wine. Everything is linked statically, so the programs need only Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORN_CROSS_TRIPLE x86_64-w64-mingw32)
set(VORN_CROSS_SUFFIX -posix)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
