# The Debian release the package is built on, and what differs between the releases it is built
# for. Each release gets its own package, built there: the libraries it depends on carry that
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
