# Cross build for 64-bit Windows with Debian's MinGW-w64 (preset "windows"), also used to build
# the libraries it links (cmake/windows-deps.sh). The -posix compilers: the win32 thread model has
# no std::thread, and Qt needs it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# Qt, libjpeg-turbo and libsodium for Windows, built from Debian's sources into a cache folder
# keyed by their versions. Not while that folder is being built.
if(NOT DEFINED ENV{NOVANTARA_WINDOWS_DEPS_BUILDING})
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows-deps.sh --prefix
                  OUTPUT_VARIABLE NOVANTARA_WINDOWS_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND CMAKE_FIND_ROOT_PATH ${NOVANTARA_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
