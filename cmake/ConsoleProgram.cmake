# The compile options of a program's own code, and add_console_program(<name> <sources>...) and
# add_windowed_program(<name> <sources>...).
include(GNUInstallDirs)

# A program's run-time error report lists one stack line per active routine, by a walk of the
# frame-pointer chain, and names the failing statement by its own call of io_check_failed. So a
# program's routines keep their frames: a frame pointer each, no sibling calls that would
# replace a caller's frame, and none inlined into another. Only what is declared inline is
# inlined (the statement helpers, which always are, and the standard library's header code);
# GCC is told so by turning off each inlining of what is not, Clang by inlining hinted
# functions only, any other compiler by no inlining at all. GCC also neither merges statements
# that end alike (cross-jumping, tail merging, identical routines) nor copies one (path
# splitting, jump threading, constant clones); Clang is kept from both by the statements'
# attributes (runtime.hpp). The one list of these options: the start-up library carries it to
# every program linked with it, in this build and in the installed package
# (console_support::console_support), and the pkg-config files repeat it, one per compiler.
add_library(console_support_report_options INTERFACE)
set(declared_inline_only -fno-inline-small-functions -fno-inline-functions
    -fno-inline-functions-called-once -fno-partial-inlining)
set(statement_site_options -fno-crossjumping -fno-tree-tail-merge -fno-ipa-icf -fno-split-paths
    -fno-thread-jumps -fno-ipa-cp-clone)
# aarch64's division does not trap: the compiler's check of each integer division by zero
# raises a breakpoint instead, which the library reports as 200. Leaf routines keep their frame
# records there too. On Windows, without unwind tables MinGW keeps the classic frame layout that
# the walk follows.
set(aarch64_report_options -mno-omit-leaf-frame-pointer -fsanitize=integer-divide-by-zero
    -fsanitize-undefined-trap-on-error)
target_compile_options(console_support_report_options INTERFACE
  -fno-omit-frame-pointer -fno-optimize-sibling-calls
  "$<$<STREQUAL:${CONSOLE_SUPPORT_PROCESSOR},aarch64>:${aarch64_report_options}>"
  "$<$<PLATFORM_ID:Windows>:-fno-asynchronous-unwind-tables;-fno-unwind-tables>"
  "$<$<CXX_COMPILER_ID:GNU>:${declared_inline_only};${statement_site_options}>"
  "$<$<CXX_COMPILER_ID:Clang>:-finline-hint-functions>"
  "$<$<NOT:$<CXX_COMPILER_ID:GNU,Clang>>:-fno-inline>")

function(add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE console_support::console_support project_warnings)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endfunction()

function(add_console_program name)
  add_program(${name} ${ARGN})
  # A static program starts without loading the C++ runtime: a run costs what a C program's does.
  if(CONSOLE_SUPPORT_STATIC_PROGRAMS)
    target_link_options(${name} PRIVATE -static)
  endif()
endfunction()

# The windowed program links the user-interface libraries, which stay shared on Linux.
function(add_windowed_program name)
  add_program(${name} ${ARGN})
  if(WIN32)
    target_link_options(${name} PRIVATE -mwindows)
  endif()
endfunction()
