# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix threads variant).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without unwind tables the compiler keeps the classic frame layout (rbp at the saved rbp), so
# the report's frame-pointer walk works as on Linux; with them it may place rbp anywhere in the
# frame. Processor exceptions are then caught by a vectored handler, which needs no unwinding.
set(CMAKE_CXX_FLAGS_INIT "-fno-asynchronous-unwind-tables -fno-unwind-tables")

# Each .exe stands alone: no MinGW runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and tools of the build run the .exe files through Wine.
find_program(CONSOLE_SUPPORT_WINE wine)
if(CONSOLE_SUPPORT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CONSOLE_SUPPORT_WINE})
endif()
