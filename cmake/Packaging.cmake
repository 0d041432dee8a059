# Packages: `cpack` in a Linux build makes the Debian package of the programs and their manual
# pages; in the Windows build it makes a .zip of the .exe files and a read-me.
set(CPACK_PACKAGE_NAME console-support-programs)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "console_support")
set(CPACK_PACKAGE_CONTACT "console_support maintainers <console-support@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Nine small console and window programs on the console_support runtime")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "polygons, students, word_list, number_copy, array_maxima, letter_census, "
       "substring_count, console_menu and menu_window: small programs that share one console "
       "runtime, with its fixed output rules and numbered run-time error reports.")
set(CPACK_STRIP_FILES ON)

set(console_support_manual_pages
    polygons students word_list number_copy array_maxima letter_census substring_count
    console_menu menu_window)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x64)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows-readme.txt DESTINATION . RENAME README.txt)
else()
  # Debian keeps its manual pages compressed, with no name or time stamp in the gzip header.
  set(gzipped)
  foreach(page IN LISTS console_support_manual_pages)
    set(source ${PROJECT_SOURCE_DIR}/man/${page}.1)
    set(output ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND gzip -9 -n -c ${source} > ${output}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND gzipped ${output})
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION share/man/man1)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # The console programs are linked statically in the release build and need nothing; the
  # dependencies come from what menu_window loads: the Qt 6 libraries (libqt6gui6 also holds
  # the X11 platform plug-in) and the C and C++ runtimes they need in any case.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
