# The Debian release the program is built on, and what differs between the releases it is built
# and tested on: each such choice is named here, per release, and nowhere else. (What Qt itself
# offers is chosen by its version where it is used: forms/CMakeLists.txt.)
#
# Each release gets its own package, built there: the libraries it depends on carry that
# release's names and versions (libqt6core6 on Debian 12, libqt6core6t64 on 13, each pinned to its
# own Qt by qt6-base-private-abi), so the version says the release, as Debian's own backports do:
# 1.1.0-1~deb12 for Debian 12 (bookworm), 1.1.0-1~deb13 for Debian 13 (trixie).

set(NOVANTARA_DEBIAN_CODENAME "")
set(NOVANTARA_DEBIAN_VERSION_ID "")
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release os_release)
  foreach(line IN LISTS os_release)
    if(line MATCHES "^ID=\"?([a-z]+)\"?$")
      set(os_id ${CMAKE_MATCH_1})
    elseif(line MATCHES "^VERSION_ID=\"?([0-9]+)\"?$")
      set(NOVANTARA_DEBIAN_VERSION_ID ${CMAKE_MATCH_1})
    elseif(line MATCHES "^VERSION_CODENAME=\"?([a-z]+)\"?$")
      set(NOVANTARA_DEBIAN_CODENAME ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT os_id STREQUAL "debian")
    set(NOVANTARA_DEBIAN_VERSION_ID "")
  endif()
endif()

# The package's revision: the release's number after a tilde, so that a later Debian's package
# is newer, and nothing but a plain 1 where the machine is no numbered Debian release (testing).
if(NOVANTARA_DEBIAN_VERSION_ID)
  set(NOVANTARA_DEBIAN_REVISION "1~deb${NOVANTARA_DEBIAN_VERSION_ID}")
  set(NOVANTARA_DEBIAN_DISTRIBUTION ${NOVANTARA_DEBIAN_CODENAME})
else()
  set(NOVANTARA_DEBIAN_REVISION 1)
  set(NOVANTARA_DEBIAN_DISTRIBUTION unstable)
endif()

# What the release's AppStream validator may note on the metainfo and still pass it, one
# "tag element" per entry. AppStream 0.16 (Debian 12) predates <developer>, which 1.0 (Debian 13)
# asks for in place of the deprecated <developer_name>; 0.16 reads the metainfo all the same.
set(NOVANTARA_APPSTREAM_NOTES_bookworm "unknown-tag developer")
set(NOVANTARA_APPSTREAM_NOTES "${NOVANTARA_APPSTREAM_NOTES_${NOVANTARA_DEBIAN_CODENAME}}")

# Orca's word for a push button, as the screen-reader test hears it: Orca 43 (Debian 12) says
# "push button", Orca 48 (Debian 13) and later "button".
set(NOVANTARA_ORCA_BUTTON_WORD_bookworm "push button")
set(NOVANTARA_ORCA_BUTTON_WORD "${NOVANTARA_ORCA_BUTTON_WORD_${NOVANTARA_DEBIAN_CODENAME}}")
if(NOT NOVANTARA_ORCA_BUTTON_WORD)
  set(NOVANTARA_ORCA_BUTTON_WORD button)
endif()

# The binary package of Qt's core, whose copyright file the Windows packages ship as Qt's
# licence: Debian 13 renamed it for 64-bit time.
set(NOVANTARA_QT_CORE_PACKAGE_bookworm libqt6core6)
set(NOVANTARA_QT_CORE_PACKAGE "${NOVANTARA_QT_CORE_PACKAGE_${NOVANTARA_DEBIAN_CODENAME}}")
if(NOT NOVANTARA_QT_CORE_PACKAGE)
  set(NOVANTARA_QT_CORE_PACKAGE libqt6core6t64)
endif()
