# What `cmake --install` puts where, and the Debian package CPack makes of
# it. The desktop entry, the icons and the AppStream metadata share one
# reverse-DNS name, by which desktops find each from the others. Windows
# has a folder of its own for the program instead (InstallWindows.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/InstallWindows.cmake)
  return()
endif()
set(MORVANE_APP_ID io.github.morvane.Morvane)

# Debian keeps a package's documents under its lower-case name.
if(NOT DEFINED CACHE{CMAKE_INSTALL_DOCDIR})
  set(CMAKE_INSTALL_DOCDIR "share/doc/morvane" CACHE PATH "Documentation root (DATAROOTDIR/doc/morvane)")
endif()
include(GNUInstallDirs)

set(data ${PROJECT_SOURCE_DIR}/data)
set(data_build ${PROJECT_BINARY_DIR}/data)

install(TARGETS morvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${data}/${MORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/${MORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${data}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${data}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page carries the version, and it and the changelog install
# compressed as Debian wants them. gzip -n leaves out the name and the time
# stamp, so the same sources give the same bytes.
find_program(MORVANE_GZIP gzip REQUIRED)
configure_file(${data}/morvane.1.in ${data_build}/morvane.1 @ONLY)
add_custom_command(OUTPUT ${data_build}/morvane.1.gz
  COMMAND ${MORVANE_GZIP} -n -9 -c morvane.1 > morvane.1.gz
  DEPENDS ${data_build}/morvane.1
  WORKING_DIRECTORY ${data_build}
  COMMENT "Compressing the manual page")
add_custom_command(OUTPUT ${data_build}/changelog.gz
  COMMAND ${MORVANE_GZIP} -n -9 -c ${data}/changelog > changelog.gz
  DEPENDS ${data}/changelog
  WORKING_DIRECTORY ${data_build}
  COMMENT "Compressing the changelog")
add_custom_target(morvane_data DEPENDS ${data_build}/morvane.1.gz ${data_build}/changelog.gz)
# Whatever builds the program (the program preset builds it alone) leaves
# everything `cmake --install` needs.
add_dependencies(morvane morvane_data)
install(FILES ${data_build}/morvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The version has no Debian revision, so lintian takes the package for a
# native one and looks for changelog.gz rather than changelog.Debian.gz.
install(FILES ${data_build}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: scripts/package.sh builds it from a fresh clone.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_CONTACT "The Morvane developers <developers@morvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_MORVANE_STRIP ${CMAKE_STRIP})
set(CPACK_MORVANE_PROGRAM ${CMAKE_INSTALL_BINDIR}/morvane)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripPackagedProgram.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gray-Scott reaction-diffusion simulator")
set(CPACK_PACKAGE_DESCRIPTION "\
Morvane simulates the Gray-Scott model of two chemicals that react and
diffuse on a 200 x 200 grid, and shows one of them in red as it grows from
a small seed into mazes, spots, stripes or restless waves. Keys tune the
four rates of the model and restart the pattern, and dragging the pointer
wipes patches of the medium clean. An overlay shows the keys and rates.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack asks dpkg for the build machine's architecture; a cross build is
# packaged for the target the toolchain file names.
if(CMAKE_CROSSCOMPILING AND DEFINED MORVANE_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${MORVANE_DEBIAN_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps computes the dependencies from the libraries the binary uses.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
