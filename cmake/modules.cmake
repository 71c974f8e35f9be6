# One library per folder. A library exports only its own folder, reached as "<folder>/<file>.h"
# through a link in the build tree, so a file can include only what its library links: an
# include that crosses the allowed dependencies does not find its header.
function(novantara_module target folder)
  set(root ${CMAKE_BINARY_DIR}/modules/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
