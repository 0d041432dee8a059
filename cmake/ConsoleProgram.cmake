# add_console_program(<name> <sources>...)
#
# A program's report lists one stack line per active routine, so its routines keep
# their own frames: no inlining (the statement helpers are always inlined) and no
# sibling calls that would replace a caller's frame.
function(add_console_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE console_support_start_up project_warnings)
  target_compile_options(${name} PRIVATE -fno-inline -fno-optimize-sibling-calls)
  # A static program starts without loading the C++ runtime: a run costs what a C program's does.
  if(CONSOLE_SUPPORT_STATIC_PROGRAMS)
    target_link_options(${name} PRIVATE -static)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
