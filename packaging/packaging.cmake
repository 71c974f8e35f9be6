# Desktop install and the Debian package: the launcher, the menu entry, AppStream metainfo,
# manual pages and the documents Debian wants. The program, its pictures and the audit tool are
# installed by app/, assets/ and tools/draws/.

set(CPACK_PACKAGE_CONTACT "Novantara developers <novantara@example.org>")
set(NOVANTARA_HOMEPAGE "https://novantara.example.org/")
set(NOVANTARA_APPSTREAM_ID org.example.novantara)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)

set(pkg_src ${CMAKE_CURRENT_LIST_DIR})
set(pkg_out ${CMAKE_BINARY_DIR}/packaging)

# The launcher finds the program relative to itself, so any --prefix works.
file(RELATIVE_PATH NOVANTARA_LAUNCHER_TO_PROGRAM
     /${NOVANTARA_INSTALL_BINDIR} /${NOVANTARA_INSTALL_DIR})
# Kept out of NOVANTARA_PROGRAM_DIR: the built program itself is called novantara there.
configure_file(${pkg_src}/novantara.sh.in ${pkg_out}/novantara @ONLY)
install(PROGRAMS ${pkg_out}/novantara DESTINATION ${NOVANTARA_INSTALL_BINDIR})
install(FILES ${pkg_src}/novantara.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${pkg_src}/novantara.metainfo.xml.in
               ${pkg_out}/${NOVANTARA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${pkg_out}/${NOVANTARA_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The copyright file carries the licence's own text, one indented line each, "." for blanks.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(STRIP "${license}" license)
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " NOVANTARA_LICENSE_TEXT " ${license}")
configure_file(${pkg_src}/copyright.in ${pkg_out}/copyright @ONLY)
install(FILES ${pkg_out}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Documents compressed as Debian wants them: gzip -9 without name or time stamp.
file(CONFIGURE OUTPUT ${pkg_out}/changelog.Debian CONTENT "${NOVANTARA_DEBIAN_CHANGELOG}")
configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${pkg_out}/changelog COPYONLY)
set(pkg_man ${pkg_out}/man)
# Manual pages in English, and in Italian like the program itself.
set(man_pages)
foreach(lang . it)
  foreach(page novantara novantara-draws)
    configure_file(${pkg_src}/man/${lang}/${page}.6.in ${pkg_man}/${lang}/${page}.6 @ONLY)
    list(APPEND man_pages ${pkg_man}/${lang}/${page}.6)
  endforeach()
endforeach()
find_program(NOVANTARA_GZIP gzip REQUIRED)
set(compressed)
foreach(doc ${pkg_out}/changelog.Debian ${pkg_out}/changelog ${man_pages})
  add_custom_command(OUTPUT ${doc}.gz
    COMMAND ${NOVANTARA_GZIP} -9nkf ${doc}
    DEPENDS ${doc}
    VERBATIM)
  list(APPEND compressed ${doc}.gz)
endforeach()
add_custom_target(novantara_docs ALL DEPENDS ${compressed})
install(FILES ${pkg_out}/changelog.Debian.gz ${pkg_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${pkg_man}/novantara.6.gz ${pkg_man}/novantara-draws.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${pkg_man}/it/novantara.6.gz ${pkg_man}/it/novantara-draws.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man6)
install(FILES ${pkg_src}/lintian-overrides RENAME novantara
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

# A stripped install also loses the sections Debian's own strip removes.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(f ${NOVANTARA_INSTALL_DIR}/novantara ${NOVANTARA_INSTALL_BINDIR}/novantara-draws)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${f}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME novantara)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Novantara")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number caller for tombola, the Italian game of 90 numbers")
set(CPACK_PACKAGE_DESCRIPTION "Novantara draws the numbers of a tombola game one at a time,\n\
shows them on the board and keeps the sequence of the numbers drawn. The draws\n\
come from a cryptographically secure generator; novantara-draws writes games or\n\
the generator's raw stream for an outside audit.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information is dropped from the package; the build tree keeps it.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${NOVANTARA_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NOVANTARA_HOMEPAGE})
# Libraries come from dpkg-shlibdeps. libqt6gui6 also carries the xcb platform plugin and the
# JPEG and ICO image plugins. The fonts stand in for the faces the windows are drawn with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2 | fonts-liberation")
# Qt's own texts (standard buttons, the context menus of the read-outs) in Italian, and the
# "MS Sans Serif" of fonts-wine, in which the captions fit their buttons as the layouts drew them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wine")

# Made again by dpkg-deb, the same from every build of one source (deb-repack.cmake).
set(CPACK_NOVANTARA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${pkg_src}/deb-repack.cmake)

include(CPack)
