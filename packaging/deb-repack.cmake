# Run by cpack once it has made the .deb (CPACK_POST_BUILD_SCRIPTS): the package is made again
# by dpkg-deb from what it holds, so that it is the same from any build of the same source.
# dpkg-deb sorts the members, gives them to root and takes its dates from SOURCE_DATE_EPOCH;
# the modes and dates of what cpack staged (the build's umask, the checkout's times) are
# evened out first.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/source-date.cmake)
novantara_source_date_epoch(epoch ${CPACK_NOVANTARA_SOURCE_DIR})
find_program(NOVANTARA_DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${NOVANTARA_DPKG_DEB} --raw-extract ${deb} ${tree}
                  COMMAND_ERROR_IS_FATAL ANY)
  # Folders and programs 0755, everything else 0644, all dated from the source.
  execute_process(COMMAND chmod -R u=rwX,go=rX ${tree} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find ${tree} -exec touch --no-dereference --date=@${epoch} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                          ${NOVANTARA_DPKG_DEB} --root-owner-group -Zgzip -z9 --build ${tree} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
  message(STATUS "${deb}: made again by dpkg-deb, dated ${epoch}")
endforeach()
