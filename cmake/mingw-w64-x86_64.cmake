# Cross build for 64-bit Windows on Debian with MinGW-w64 (the posix-threads variant, for
# std::thread). The runtime is linked statically: every program runs without DLLs beside it.
# Programs built here run under Wine, which CTest uses to start them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
