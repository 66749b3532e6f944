# Cross build for 32-bit x86 Linux with Debian's g++-i686-linux-gnu. Everything is linked
# statically, so that the x86-64 kernel runs the programs and the tests directly, without
# 32-bit libraries on the machine (where the kernel does not, the build uses qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORN_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
