# Cross-compiling netdelt.exe for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DNETDELT_TESTS=OFF
# The program needs no threads, so the win32-threads flavour of the compiler serves; the plain
# name (the system's chosen flavour) is the fallback.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NETDELT_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${NETDELT_MINGW_PREFIX}-g++-win32 ${NETDELT_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${NETDELT_MINGW_PREFIX}-gcc-win32 ${NETDELT_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${NETDELT_MINGW_PREFIX}-windres)

# Headers and libraries come from the target's tree only; programs run at build time from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${NETDELT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
