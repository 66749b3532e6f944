# What the cross builds share: Debian's cross compilers for VORN_CROSS_TRIPLE, and the target's
# libraries and headers from its cross sysroot only. Included by each target's toolchain file.
set(CMAKE_C_COMPILER ${VORN_CROSS_TRIPLE}-gcc${VORN_CROSS_SUFFIX})
set(CMAKE_CXX_COMPILER ${VORN_CROSS_TRIPLE}-g++${VORN_CROSS_SUFFIX})
set(CMAKE_FIND_ROOT_PATH /usr/${VORN_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
