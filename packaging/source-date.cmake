# The one time stamp the packages carry: every file date inside them and every PE header's.
# Read when a package is made, so a new commit needs no new configure. In order:
#   - SOURCE_DATE_EPOCH from the environment, as reproducible-builds tools set it;
#   - the time of the last commit that changed anything but SHA256SUMS, so that recording the
#     packages' checksums there does not change the packages;
#   - without git, midnight UTC of the newest release's date in CHANGELOG.md.
# Included by cpack (packaging/deb-repack.cmake) and by the Windows package script.

# Days since 1970-01-01 of a civil date (the days-from-civil algorithm, for years from 1970 on).
function(novantara_days_from_civil out y m d)
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR mp "${m} + 9")
  else()
    math(EXPR mp "${m} - 3")
  endif()
  math(EXPR yoe "${y} % 400")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
  math(EXPR days "${y} / 400 * 146097 + ${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

function(novantara_source_date_epoch out source_dir)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '$ENV{SOURCE_DATE_EPOCH}'")
    endif()
    set(${out} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  find_program(NOVANTARA_GIT git)
  if(NOVANTARA_GIT)
    # Only a checkout of this tree itself: a source folder inside some other repository has
    # no commit of its own.
    execute_process(COMMAND ${NOVANTARA_GIT} rev-parse --show-toplevel
                    WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE top
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE result)
    if(result EQUAL 0)
      file(REAL_PATH ${top} top)
      file(REAL_PATH ${source_dir} real_source)
    endif()
    if(result EQUAL 0 AND top STREQUAL real_source)
      execute_process(COMMAND ${NOVANTARA_GIT} log -1 --format=%ct -- . :!SHA256SUMS
                      WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE epoch
                      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
      if(result EQUAL 0 AND epoch MATCHES "^[0-9]+$")
        set(${out} ${epoch} PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()
  file(STRINGS ${source_dir}/CHANGELOG.md heading
       REGEX "^## [0-9.]+ \\([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\\)$" LIMIT_COUNT 1)
  if(NOT heading MATCHES "\\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
    message(FATAL_ERROR "${source_dir}/CHANGELOG.md has no release heading to date the packages")
  endif()
  novantara_days_from_civil(days ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
  math(EXPR epoch "${days} * 86400")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
