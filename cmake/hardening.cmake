# Release builds are hardened as Debian builds its packages: the flags dpkg-buildflags gives
# with every hardening feature on (fortify, stack protector, PIE, RELRO, BINDNOW). Debug and
# sanitizer builds stay as they are; so do cross builds, whose compiler is not Debian's own.
# NOVANTARA_HARDENED tells the package tests which kind of build they judge.
set(NOVANTARA_HARDENING_TYPES Release RelWithDebInfo MinSizeRel)
set(NOVANTARA_HARDENED OFF)
if(CMAKE_BUILD_TYPE IN_LIST NOVANTARA_HARDENING_TYPES AND NOT NOVANTARA_SANITIZE
   AND NOT CMAKE_CROSSCOMPILING)
  find_program(NOVANTARA_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOVANTARA_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      # From the source folder, so -ffile-prefix-map turns our paths into relative ones.
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${NOVANTARA_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      # Optimisation and debug information stay the build type's.
      list(FILTER flags EXCLUDE REGEX "^-(O[0-3sgz]?|g[0-3]?)$")
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
      else()
        add_compile_options(${flags})
      endif()
      string(JOIN " " shown ${flags})
      message(STATUS "Hardening ${kind}: ${shown}")
    endforeach()
    set(NOVANTARA_HARDENED ON)
  else()
    message(WARNING "dpkg-buildflags not found (package dpkg-dev): release build not hardened")
  endif()
endif()
