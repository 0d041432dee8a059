# add_console_program(<name> <sources>...) and add_windowed_program(<name> <sources>...)
#
# A program's report lists one stack line per active routine, so its routines keep
# their own frames: no inlining (the statement helpers are always inlined) and no
# sibling calls that would replace a caller's frame.
function(add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE console_support_start_up project_warnings)
  target_compile_options(${name} PRIVATE -fno-inline -fno-optimize-sibling-calls)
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
