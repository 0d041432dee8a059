# Compiler settings shared by the library, the programs and the tests.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release)
endif()

option(CONSOLE_SUPPORT_WERROR "Treat warnings as errors" OFF)
option(CONSOLE_SUPPORT_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(CONSOLE_SUPPORT_STATIC_PROGRAMS "Link the console programs statically" OFF)

add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Wpedantic
                       $<$<BOOL:${CONSOLE_SUPPORT_WERROR}>:-Werror>)
# GCC 12 at -O3 warns of an overlapping copy inside "text" + std::string, which cannot happen.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(project_warnings INTERFACE -Wno-restrict)
endif()

# What only one processor has lives in support/src/<processor>/; this picks the folder.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(CONSOLE_SUPPORT_PROCESSOR x86_64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(CONSOLE_SUPPORT_PROCESSOR aarch64)
else()
  message(FATAL_ERROR "console_support runs on x86-64 and aarch64, not ${CMAKE_SYSTEM_PROCESSOR}")
endif()

# Run-time error reports walk the frame-pointer chain, so every frame keeps one (on aarch64
# also a routine that calls none, which GCC leaves without one otherwise).
add_compile_options(-fno-omit-frame-pointer
                    $<$<STREQUAL:${CONSOLE_SUPPORT_PROCESSOR},aarch64>:-mno-omit-leaf-frame-pointer>)

# valgrind (3.19) cannot read the string and range forms of Clang's default DWARF 5, and the
# memory tests run the programs under it: Clang writes DWARF 4 where it writes debug information.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fdebug-default-version=4)
endif()

if(CONSOLE_SUPPORT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
