# Packages: a .deb of both commands and their manual pages for Debian and its kin, a .zip of
# the program and its README for Windows. `cpack` in the build folder makes them.
set(CPACK_PACKAGE_NAME sdof-frf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the sdof_frf developers")
set(CPACK_PACKAGE_CONTACT "the sdof_frf developers <sdof_frf@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Frequency response functions of a single-degree-of-freedom system, written as text files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "sdof_frf asks for a mass, spring and viscous damper, evaluates seven frequency response "
       "functions from 0 Hz to past eight times the natural frequency and writes each to two text "
       "files. sdof_frf_plot draws them as one SVG picture with gnuplot.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME sdof_frf-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1")
  # sdof_frf_plot draws with gnuplot; sdof_frf itself needs nothing more.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")
endif()
include(CPack)
