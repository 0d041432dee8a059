# The library as others build on it: `cmake --install` puts the headers, the library, its
# start-up archive, a CMake package and a pkg-config file under the prefix; find_package(
# console_support) then gives console_support::console_support, which a program of one's own
# links as the programs here do. Every path is relative to the prefix, so the installed tree
# may be moved.
include(CMakePackageConfigHelpers)

set(console_support_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/console_support)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/support/include/console_support
        ${CONSOLE_SUPPORT_GENERATED_INCLUDE}/console_support
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
# Beside them, the one header of the processor built for.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/support/src/${CONSOLE_SUPPORT_PROCESSOR}/include/console_support
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

set_target_properties(console_support PROPERTIES EXPORT_NAME library)
set_target_properties(console_support_start_up PROPERTIES EXPORT_NAME console_support)
set_target_properties(console_support_report_options PROPERTIES EXPORT_NAME report_options)
install(TARGETS console_support console_support_start_up console_support_report_options
        EXPORT console_support_targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/support/start_up_required.ld DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RENAME console_support_start_up.ld COMPONENT development)
install(EXPORT console_support_targets NAMESPACE console_support::
        FILE console_supportTargets.cmake DESTINATION ${console_support_cmake_dir}
        COMPONENT development)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/console_supportConfig.cmake.in
  ${PROJECT_BINARY_DIR}/console_supportConfig.cmake INSTALL_DESTINATION ${console_support_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/console_supportConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/console_supportConfig.cmake
              ${PROJECT_BINARY_DIR}/console_supportConfigVersion.cmake
        DESTINATION ${console_support_cmake_dir} COMPONENT development)

# pkg-config: the same flags as the CMake target, the prefix found from the file's own place.
# The target gives each compiler its own report options, which a .pc file cannot: there is one
# file per compiler, console_support for GCC (Debian's c++, and MinGW's) and, on Linux,
# console_support-clang for Clang, each with only what that compiler accepts. They differ only
# in Cflags.
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${pkgconfig_dir}")
  set(pc_prefix ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH up /prefix/${pkgconfig_dir} /prefix)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(pc_prefix "\${pcfiledir}/${up}")
endif()

# The target's report options as the compiler `id` gets them: each test of the compiler in them
# decided for that compiler, whichever compiler this build uses.
function(report_options_for id out)
  get_target_property(options console_support_report_options INTERFACE_COMPILE_OPTIONS)
  string(REGEX MATCHALL [[\$<CXX_COMPILER_ID:[^>]*>]] tests "${options}")
  foreach(test IN LISTS tests)
    string(REGEX REPLACE [[^\$<CXX_COMPILER_ID:(.*)>$]] [[\1]] ids "${test}")
    string(REPLACE "," ";" ids "${ids}")
    set(decided 0)
    if(id IN_LIST ids)
      set(decided 1)
    endif()
    string(REPLACE "${test}" "${decided}" options "${options}")
  endforeach()
  set(${out} "$<JOIN:$<FILTER:${options},EXCLUDE,^$>, >" PARENT_SCOPE)
endfunction()

set(pc_compilers GNU)
if(NOT WIN32)
  list(APPEND pc_compilers Clang)
endif()
foreach(compiler IN LISTS pc_compilers)
  report_options_for(${compiler} pc_report_options)
  if(compiler STREQUAL "GNU")
    set(pc_name console_support)
    set(pc_for "GCC; console_support-clang for Clang")
  else()
    set(pc_name console_support-clang)
    set(pc_for "Clang; console_support for GCC")
  endif()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/${pc_name}.pc CONTENT "\
prefix=${pc_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: ${pc_name}
Description: Console runtime for programs that define main_program() and write their statements with write, write_line and read_line (for ${pc_for})
Version: ${PROJECT_VERSION}
Cflags: -std=c++20 -I\${includedir} ${pc_report_options}
Libs: -L\${libdir} -lconsole_support_start_up -lconsole_support \${libdir}/console_support_start_up.ld
")
  install(FILES ${PROJECT_BINARY_DIR}/${pc_name}.pc DESTINATION ${pkgconfig_dir}
          COMPONENT development)
endforeach()

# The guide and the example, with the licence: the component "documents" in an installed tree,
# and the Debian package's own copy in its documentation folder (see Packaging.cmake).
function(install_documents folder component)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/writing-programs.md DESTINATION ${folder}
          COMPONENT ${component} ${ARGN})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${folder}/examples
          COMPONENT ${component} ${ARGN}
          PATTERN check EXCLUDE PATTERN packages.txt EXCLUDE)
endfunction()
set(console_support_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/console_support)
install_documents(${console_support_doc_dir} documents)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${console_support_doc_dir}
        COMPONENT documents)
