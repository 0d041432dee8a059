# add_console_program(<name> <sources>...) and add_windowed_program(<name> <sources>...)
#
# A program's report lists one stack line per active routine, so its routines keep
# their own frames: no inlining (the statement helpers are always inlined) and no
# sibling calls that would replace a caller's frame. Its location is the statement's own
# call site, so GCC neither merges statements that end alike (cross-jumping, tail merging,
# identical routines) nor copies one (path splitting, jump threading, constant clones).
set(statement_site_options -fno-crossjumping -fno-tree-tail-merge -fno-ipa-icf -fno-split-paths
    -fno-thread-jumps -fno-ipa-cp-clone)
set(CONSOLE_PROGRAM_OPTIONS -fno-inline -fno-optimize-sibling-calls
    "$<$<CXX_COMPILER_ID:GNU>:${statement_site_options}>")
function(add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE console_support_start_up project_warnings)
  target_compile_options(${name} PRIVATE ${CONSOLE_PROGRAM_OPTIONS})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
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
