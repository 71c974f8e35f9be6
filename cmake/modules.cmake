# One library per folder. A library exports only its own folder, reached as "<folder>/<file>.h"
# through a link in the build tree, so a file can include only what its library links: an
# include that crosses the allowed dependencies does not find its header. A library's own
# sources build with the project's warnings; QT_FREE ones skip Qt's code generators.
#   novantara_module(<target> <folder> [QT_FREE])
function(novantara_module target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "QT_FREE" "" "")
  set(root ${CMAKE_BINARY_DIR}/modules/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
    return()
  endif()
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PRIVATE novantara_warnings)
  if(arg_QT_FREE)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
endfunction()

# The one place where a library's source differs between systems: <base>_win32.cpp on Windows,
# <base>_posix.cpp elsewhere.
#   novantara_platform_sources(<target> <base>)
function(novantara_platform_sources target base)
  if(WIN32)
    target_sources(${target} PRIVATE ${base}_win32.cpp)
  else()
    target_sources(${target} PRIVATE ${base}_posix.cpp)
  endif()
endfunction()
