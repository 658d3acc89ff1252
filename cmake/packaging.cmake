# Packages: a .deb of the three commands with their manual pages, the copyright and the
# changelog, as Debian's lintian accepts it; a .zip of the Windows programs with the README and
# the licence. `cpack` in the build folder makes them. The version is project()'s.

# The manual pages carry the version, and Debian wants them and the changelog compressed
# without a time stamp (gzip -n), so that the same sources give the same package.
if(NOT WIN32)
  set(sdof_frf_compressed_documents)
  foreach(page sdof_frf sdof_frf_plot sdof_frf_run sdof_frf_fit)
    configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    list(APPEND sdof_frf_compressed_documents ${PROJECT_BINARY_DIR}/man/${page}.1)
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${PROJECT_BINARY_DIR}/packaging/changelog COPYONLY)
  list(APPEND sdof_frf_compressed_documents ${PROJECT_BINARY_DIR}/packaging/changelog)
  set(sdof_frf_compressed_outputs)
  foreach(document ${sdof_frf_compressed_documents})
    add_custom_command(OUTPUT ${document}.gz
                       COMMAND sh -c "gzip -9n < '${document}' > '${document}.gz'"
                       DEPENDS ${document} VERBATIM)
    list(APPEND sdof_frf_compressed_outputs ${document}.gz)
  endforeach()
  add_custom_target(sdof_frf_documents ALL DEPENDS ${sdof_frf_compressed_outputs})

  install(TARGETS sdof_frf sdof_frf_plot sdof_frf_run sdof_frf_fit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/man/sdof_frf.1.gz ${PROJECT_BINARY_DIR}/man/sdof_frf_plot.1.gz
                ${PROJECT_BINARY_DIR}/man/sdof_frf_run.1.gz ${PROJECT_BINARY_DIR}/man/sdof_frf_fit.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sdof-frf)
else()
  install(TARGETS sdof_frf sdof_frf_run sdof_frf_fit RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME sdof-frf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the sdof_frf developers")
# No person's name: the developers as a group, at an address of the reserved .invalid domain.
set(CPACK_PACKAGE_CONTACT "sdof_frf developers <sdof-frf@sdof-frf.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "frequency response functions of a mass-spring-damper system")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME sdof_frf-${PROJECT_VERSION}-windows-x86_64)
  # The programs, the README and the licence in a folder named with the version.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The architecture of the machine that builds it, as Debian names it.
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE sdof_frf_debian_architecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE sdof_frf_dpkg_result)
  if(sdof_frf_dpkg_result EQUAL 0)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${sdof_frf_debian_architecture})
  endif()
  # After the summary, lines of at most 80 characters, as Debian's policy wants them.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
         "sdof_frf asks for a single-degree-of-freedom system (mass, spring, viscous\n"
         "damper; English or metric units; damping ratio or Q; a frequency step),\n"
         "evaluates seven frequency response functions from 0 Hz to past eight times\n"
         "the natural frequency and writes each to two text files.\n"
         "sdof_frf_run does the same run from command-line options, on grids of the\n"
         "user's choosing, adds a full-precision CSV table, the functions of base\n"
         "excitation and structural damping; sdof_frf_plot draws the files of one\n"
         "run or compares several in one picture with gnuplot; sdof_frf_fit fits a\n"
         "mode to a measured response and reports its natural frequency, damping\n"
         "and stiffness.")
  # The libraries the programs need, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # sdof_frf_plot draws with gnuplot; the other two commands need nothing more.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")
endif()
include(CPack)
