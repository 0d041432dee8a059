# add_console_program(<name> <sources>...)
#
# A program's report lists one stack line per active routine, so its routines keep
# their own frames: no inlining (the statement helpers are always inlined) and no
# sibling calls that would replace a caller's frame.
function(add_console_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE console_support_start_up project_warnings)
  target_compile_options(${name} PRIVATE -fno-inline -fno-optimize-sibling-calls)
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
