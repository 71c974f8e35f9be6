# The release notes in CHANGELOG.md, read at configure time: the newest release must be the
# project's version, and every release becomes an entry of the Debian changelog.
# Sets NOVANTARA_RELEASE_ISO_DATE (2026-12-22), NOVANTARA_RELEASE_DATE (22 December 2026) and
# NOVANTARA_DEBIAN_CHANGELOG (the text of changelog.Debian).

include(${CMAKE_CURRENT_LIST_DIR}/source-date.cmake)

set(changes_file ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changes_file})
file(STRINGS ${changes_file} changes_lines)

set(month_names January February March April May June July August September October November
                December)
set(day_names Thu Fri Sat Sun Mon Tue Wed) # 1 January 1970 was a Thursday

# "Tue, 22 Dec 2026 00:00:00 +0000" for a date given as year, month and day.
function(novantara_rfc2822_date out y m d)
  novantara_days_from_civil(days ${y} ${m} ${d})
  math(EXPR wd "${days} % 7")
  list(GET day_names ${wd} day_name)
  math(EXPR mi "${m} - 1")
  list(GET month_names ${mi} month_name)
  string(SUBSTRING ${month_name} 0 3 month_short)
  math(EXPR d "${d}") # no leading zero
  set(${out} "${day_name}, ${d} ${month_short} ${y} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

set(NOVANTARA_DEBIAN_CHANGELOG "")
set(entry "")
set(entry_version "")
set(newest "")
macro(novantara_close_entry)
  if(entry_version)
    string(APPEND NOVANTARA_DEBIAN_CHANGELOG
           "novantara (${entry_version}-${NOVANTARA_DEBIAN_REVISION}) ${NOVANTARA_DEBIAN_DISTRIBUTION}; urgency=medium\n\n"
           "${entry}\n -- ${CPACK_PACKAGE_CONTACT}  ${entry_date}\n\n")
  endif()
  set(entry "")
  set(entry_version "")
endmacro()
foreach(line IN LISTS changes_lines)
  string(REPLACE "`" "" line "${line}") # Markdown code marks mean nothing in a Debian changelog
  if(line MATCHES "^## ([0-9.]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    novantara_close_entry()
    set(entry_version ${CMAKE_MATCH_1})
    if(NOT newest)
      set(newest ${CMAKE_MATCH_1})
      set(NOVANTARA_RELEASE_ISO_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
      math(EXPR mi "${CMAKE_MATCH_3} - 1")
      list(GET month_names ${mi} month_name)
      math(EXPR day "${CMAKE_MATCH_4}")
      set(NOVANTARA_RELEASE_DATE "${day} ${month_name} ${CMAKE_MATCH_2}")
    endif()
    novantara_rfc2822_date(entry_date ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${changes_file}: a release heading is '## VERSION (YYYY-MM-DD)': ${line}")
  elseif(entry_version AND line MATCHES "^- (.*)$")
    string(APPEND entry "  * ${CMAKE_MATCH_1}\n")
  elseif(entry_version AND line MATCHES "^  +(.*)$")
    string(APPEND entry "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
novantara_close_entry()
string(REGEX REPLACE "\n+$" "\n" NOVANTARA_DEBIAN_CHANGELOG "${NOVANTARA_DEBIAN_CHANGELOG}")

if(NOT newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${changes_file}: the newest release is '${newest}', "
                      "the project's version is ${PROJECT_VERSION}")
endif()
