# Packages: `cpack` in a Linux build makes the Debian package of the programs and their manual
# pages; in the Windows build it makes a .zip of the .exe files and a read-me. Both hold the
# programs alone (the install component "programs"); the Debian package's own files (component
# "debian") are installed only into the package. `cpack --config CPackDevelopmentConfig.cmake`
# makes the library's package from the same settings (components "development" and, for Debian,
# "development_debian", for Windows "documents"; see the end of this file).
set(CPACK_PACKAGE_NAME console-support-programs)
set(development_package_name libconsole-support-dev)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "console_support")

# Whoever publishes the packages names themselves here; Debian's packaging tools read the
# same two variables.
if(DEFINED ENV{DEBEMAIL})
  set(default_contact "$ENV{DEBEMAIL}")
  if(DEFINED ENV{DEBFULLNAME})
    set(default_contact "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
else()
  set(default_contact "console_support maintainers <maintainers@console-support.example.org>")
endif()
set(CONSOLE_SUPPORT_PACKAGE_CONTACT "${default_contact}" CACHE STRING
    "The packages' maintainer, as \"Name <address>\" (default: DEBFULLNAME and DEBEMAIL)")
set(CPACK_PACKAGE_CONTACT "${CONSOLE_SUPPORT_PACKAGE_CONTACT}")

set(CPACK_STRIP_FILES ON)

set(console_programs
    polygons students word_list number_copy array_maxima letter_census substring_count
    console_menu)
set(console_support_manual_pages ${console_programs})
# A build without menu_window (no Qt, or a cross build for another Linux processor) packages
# the eight console programs, and says so.
if(TARGET menu_window)
  list(APPEND console_support_manual_pages menu_window)
  set(programs_summary "Nine small console and window programs")
  set(programs_listed "substring_count, console_menu and menu_window")
  set(programs_change "the nine programs, their manual pages and the console_support\n    runtime they share.")
else()
  set(programs_summary "Eight small console programs")
  set(programs_listed "substring_count and console_menu")
  set(programs_change "the eight console programs, their manual pages and the\n    console_support runtime they share.")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${programs_summary} on the console_support runtime")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "polygons, students, word_list, number_copy, array_maxima, letter_census,\n"
       "${programs_listed}: small programs that share one\n"
       "console runtime, with its fixed output rules and its numbered run-time error\n"
       "reports.")

# Debian keeps its documentation compressed, with no name or time stamp in the gzip header.
function(add_gzipped_file source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};programs;/")
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt
          COMPONENT programs)
  # The read-me's example report is the one polygons.exe of this build prints, run under Wine.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(readme ${PROJECT_BINARY_DIR}/README.txt)
    add_custom_command(
      OUTPUT ${readme}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:polygons>
              -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/windows-readme.txt -DOUTPUT=${readme}
              -DWINE=${PROJECT_SOURCE_DIR}/tests/windows/wine.sh
              -DWINEPREFIX=${PROJECT_BINARY_DIR}/readme-wine
              -P ${PROJECT_SOURCE_DIR}/cmake/WindowsReadme.cmake
      DEPENDS polygons ${PROJECT_SOURCE_DIR}/packaging/windows-readme.txt
              ${PROJECT_SOURCE_DIR}/cmake/WindowsReadme.cmake
      VERBATIM)
    add_custom_target(windows_readme ALL DEPENDS ${readme})
    install(FILES ${readme} DESTINATION . COMPONENT programs)
  else()
    message(STATUS "The .zip is made without its read-me: its example report needs Wine")
  endif()
else()
  set(gzipped)
  foreach(page IN LISTS console_support_manual_pages)
    set(output ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    add_gzipped_file(${PROJECT_SOURCE_DIR}/man/${page}.1 ${output})
    list(APPEND gzipped ${output})
  endforeach()
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man ${PROJECT_BINARY_DIR}/debian)
  install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
  set(reference_page ${PROJECT_BINARY_DIR}/man/console_support.3.gz)
  add_gzipped_file(${PROJECT_SOURCE_DIR}/man/console_support.3 ${reference_page})
  list(APPEND gzipped ${reference_page})
  install(FILES ${reference_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)

  # The copyright file in Debian's machine-readable form, its licence text taken from LICENSE.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${license}")
  set(copyright_holders ${CMAKE_MATCH_1})
  string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" license_text "${license}")
  string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
  string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
  string(REPLACE "\n" "\n " license_text "${license_text}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in
                 ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
  # Each package's copyright file and changelog in its documentation folder; the library's
  # package also has the guide and the example there.
  set(changelogs)
  foreach(package_name ${CPACK_PACKAGE_NAME} ${development_package_name})
    if(package_name STREQUAL CPACK_PACKAGE_NAME)
      set(package_change "${programs_change}")
      set(component debian)
    else()
      set(package_change "the console_support library for programs of one's own, its\n    manual page, a guide and an example.")
      set(component development_debian)
    endif()
    set(changelog ${PROJECT_BINARY_DIR}/debian/${package_name}/changelog)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${changelog} @ONLY)
    add_gzipped_file(${changelog} ${changelog}.gz)
    list(APPEND changelogs ${changelog}.gz)
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${changelog}.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package_name} COMPONENT ${component}
            EXCLUDE_FROM_ALL)
  endforeach()
  add_custom_target(package_documents ALL DEPENDS ${gzipped} ${changelogs})
  install_documents(${CMAKE_INSTALL_DATAROOTDIR}/doc/${development_package_name}
                    development_debian EXCLUDE_FROM_ALL)

  # The architecture the build is for, so that a cross build is packaged as a native one is.
  set(debian_architecture_x86_64 amd64)
  set(debian_architecture_aarch64 arm64)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture_${CONSOLE_SUPPORT_PROCESSOR}})

  # Static console programs are a choice, explained in the override file.
  set(window_program_note)
  if(TARGET menu_window)
    set(window_program_note " menu_window, which needs Qt, stays dynamically linked.")
  endif()
  set(static_programs)
  if(CONSOLE_SUPPORT_STATIC_PROGRAMS)
    foreach(program IN LISTS console_programs)
      string(APPEND static_programs
             "${CPACK_PACKAGE_NAME}: statically-linked-binary [usr/bin/${program}]\n")
    endforeach()
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides.in
                 ${PROJECT_BINARY_DIR}/debian/lintian-overrides @ONLY)
  if(static_programs)
    install(FILES ${PROJECT_BINARY_DIR}/debian/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
            RENAME ${CPACK_PACKAGE_NAME} COMPONENT debian EXCLUDE_FROM_ALL)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${PROJECT_BINARY_DIR};${PROJECT_NAME};programs;/"
      "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # The console programs are linked statically in the release build and need nothing; the
  # dependencies come from what menu_window loads: the Qt 6 libraries (libqt6gui6 also holds
  # the X11 platform plug-in) and the C and C++ runtimes they need in any case.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)

# The library's package: the settings above with its own name, contents and description.
set(project_entry "${PROJECT_BINARY_DIR};${PROJECT_NAME}")
if(WIN32)
  set(development_settings "\
set(CPACK_PACKAGE_FILE_NAME console-support-dev-${PROJECT_VERSION}-windows-x64)
set(CPACK_INSTALL_CMAKE_PROJECTS \"${project_entry};development;/;${project_entry};documents;/\")
")
else()
  # The archives are built against the C++ runtime of the compiler that built them.
  set(runtime libstdc++-dev)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    string(REGEX MATCH "^[0-9]+" compiler_major ${CMAKE_CXX_COMPILER_VERSION})
    set(runtime libstdc++-${compiler_major}-dev)
  endif()
  set(development_settings "\
set(CPACK_PACKAGE_NAME ${development_package_name})
set(CPACK_PACKAGE_FILE_NAME ${development_package_name}-${PROJECT_VERSION}-Linux)
set(CPACK_INSTALL_CMAKE_PROJECTS
    \"${project_entry};development;/;${project_entry};development_debian;/\")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    \"Console runtime library for programs of plain write and read statements\")
set(CPACK_PACKAGE_DESCRIPTION \"\\
console_support gives a program of one's own its start-up, its standard files,
fixed rules for writing and reading strings, characters, integers and reals,
disk text files, the check after every statement and numbered run-time error
reports with their exit codes. This package holds the headers, the static
libraries, a CMake package and a pkg-config file, the reference manual page,
a guide and an example.\")
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${runtime})
")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/CPackDevelopmentConfig.cmake "\
# cpack --config CPackDevelopmentConfig.cmake: the library's package.
include(\"\${CMAKE_CURRENT_LIST_DIR}/CPackConfig.cmake\")
${development_settings}")
