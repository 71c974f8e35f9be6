# The Windows cross build: the libraries from Debian's sources, built once into a cache
# (cmake/windows-deps.sh), and the program laid out as a Windows program is, everything in one
# folder: the exe, Qt's DLLs and plugins, the pictures, the fonts Windows lacks.
target_compile_options(novantara_warnings INTERFACE -Werror)

# The toolchain file named the cache folder (NOVANTARA_WINDOWS_DEPS); this builds it if need be.
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows-deps.sh OUTPUT_QUIET
                RESULT_VARIABLE deps_result)
if(NOT deps_result EQUAL 0)
  message(FATAL_ERROR "The Windows libraries could not be built (cmake/windows-deps.sh above)")
endif()
message(STATUS "Windows libraries: ${NOVANTARA_WINDOWS_DEPS}")
# A build folder made with another cache folder (other versions, other build steps) forgets
# what it found there, so that Qt and pkg-config look again.
if(DEFINED CACHE{NOVANTARA_WINDOWS_DEPS_USED}
   AND NOT NOVANTARA_WINDOWS_DEPS_USED STREQUAL NOVANTARA_WINDOWS_DEPS)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(var IN LISTS cached)
    string(FIND "${${var}}" "${NOVANTARA_WINDOWS_DEPS_USED}" at)
    if(at EQUAL 0 OR var MATCHES "^__pkg_config_checked_")
      unset(${var} CACHE)
    endif()
  endforeach()
endif()
set(NOVANTARA_WINDOWS_DEPS_USED ${NOVANTARA_WINDOWS_DEPS} CACHE INTERNAL "")

# Qt's host tools (moc, rcc, uic) are Debian's own, of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
# Debian's Qt 6.8 leaves the plugins' targets out unless asked; the packages ship two of them.
set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)
# libjpeg-turbo and libsodium are static; their .pc files name the cache by absolute paths.
set(ENV{PKG_CONFIG_LIBDIR} ${NOVANTARA_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)

# ASLR with high-entropy addresses and DEP, said rather than left to the linker's defaults. No
# link time in the PE header: the packages' binaries get the source's date when stripped.
add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat -Wl,--no-insert-timestamp)

# One folder, as Windows programs are installed: the pictures and fonts beside the exe.
set(NOVANTARA_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)
set(NOVANTARA_INSTALL_BINDIR .)
set(NOVANTARA_INSTALL_DIR .)
set(NOVANTARA_DATA_INSTALL_DIR .)

# The tests run the Windows programs under Wine, in a fresh prefix each.
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
