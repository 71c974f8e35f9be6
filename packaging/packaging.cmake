# Desktop install: the launcher on the PATH, the menu entry, and the Debian package.
# The program and its pictures are installed by app/ and assets/ into NOVANTARA_INSTALL_DIR.

# The launcher finds the program's folder relative to itself, so any --prefix works.
if(IS_ABSOLUTE "${NOVANTARA_INSTALL_DIR}")
  set(novantara_full_program_dir "${NOVANTARA_INSTALL_DIR}")
else()
  set(novantara_full_program_dir "${CMAKE_INSTALL_PREFIX}/${NOVANTARA_INSTALL_DIR}")
endif()
file(RELATIVE_PATH NOVANTARA_LAUNCHER_TO_PROGRAM
     "${CMAKE_INSTALL_FULL_BINDIR}" "${novantara_full_program_dir}")

# Kept out of NOVANTARA_PROGRAM_DIR: the built program itself is called novantara there.
configure_file(${CMAKE_CURRENT_LIST_DIR}/novantara.sh.in
               ${CMAKE_BINARY_DIR}/packaging/novantara @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/novantara DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/novantara.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME novantara)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Novantara")
set(CPACK_PACKAGE_CONTACT "Novantara developers <novantara@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number caller for tombola, the Italian game of 90 numbers")
set(CPACK_PACKAGE_DESCRIPTION "Novantara draws the numbers of a tombola game one at a time,\n\
shows them on the board and keeps the sequence of the numbers drawn.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from dpkg-shlibdeps. libqt6gui6 also carries the xcb platform plugin and the
# JPEG and ICO image plugins. The fonts stand in for the faces the windows are drawn with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2 | fonts-liberation")

include(CPack)
