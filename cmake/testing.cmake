# One call registers one CTest entry:
#   novantara_add_test(NAME <kind>-<name> [SOURCES <file>...] [LIBS <lib>...] [DEFINES <d>...]
#                      [COMMAND <command>...] [ARGS <arg>...] [ENV <VAR=value>...] [XSESSION]
#                      [WORKING_DIRECTORY <dir>] [PROPERTIES <property> <value>...])
# SOURCES name the test executable after their first file; the first test that names them
# makes it, linked to LIBS with the warnings and Qt's test library. The test runs that
# executable with ARGS, or COMMAND (a script that drives the program) instead. Every test is
# headless (NOVANTARA_TEST_ENV) plus ENV; an XSESSION test starts an X session of its own and
# gets nothing of the caller's (NOVANTARA_XSESSION_ENV).

set(NOVANTARA_TEST_ENV "QT_QPA_PLATFORM=offscreen")
set(NOVANTARA_XSESSION_ENV
    "DISPLAY=unset:;XAUTHORITY=unset:;QT_QPA_PLATFORM=unset:;DBUS_SESSION_BUS_ADDRESS=unset:;AT_SPI_BUS_ADDRESS=unset:")

function(novantara_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "XSESSION" "NAME;WORKING_DIRECTORY"
                        "SOURCES;LIBS;DEFINES;COMMAND;ARGS;ENV;PROPERTIES")
  if(NOT arg_NAME MATCHES "^(unit|gui|e2e|pkg)-")
    message(FATAL_ERROR "test ${arg_NAME}: a name begins with its kind, unit-, gui-, e2e- or pkg-")
  endif()
  set(command ${arg_COMMAND})
  if(arg_SOURCES)
    list(GET arg_SOURCES 0 first)
    get_filename_component(executable ${first} NAME_WE)
    if(NOT TARGET ${executable})
      add_executable(${executable} ${arg_SOURCES})
      target_link_libraries(${executable} PRIVATE ${arg_LIBS} novantara_warnings)
      if(TARGET Qt6::Test)
        target_link_libraries(${executable} PRIVATE Qt6::Test)
      endif()
      if(arg_DEFINES)
        target_compile_definitions(${executable} PRIVATE ${arg_DEFINES})
      endif()
    endif()
    if(NOT command)
      set(command ${executable})
    endif()
  endif()
  if(NOT command)
    message(FATAL_ERROR "test ${arg_NAME}: neither SOURCES nor COMMAND")
  endif()
  set(where)
  if(arg_WORKING_DIRECTORY)
    set(where WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${command} ${arg_ARGS} ${where})
  if(arg_XSESSION)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT_MODIFICATION "${NOVANTARA_XSESSION_ENV}")
    set(env ${arg_ENV})
  else()
    set(env ${NOVANTARA_TEST_ENV} ${arg_ENV})
  endif()
  if(env)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${env}")
  endif()
  if(arg_PROPERTIES)
    set_tests_properties(${arg_NAME} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()

# The WINEPATH under which a test program built here finds Qt's and MinGW's DLLs where they were
# built (cross build only).
function(novantara_wine_path OUT_VAR)
  set(dll_dirs ${NOVANTARA_WINDOWS_DEPS}/bin)
  foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path ${path} DIRECTORY)
    get_filename_component(path ${path} REALPATH)
    list(APPEND dll_dirs ${path})
  endforeach()
  list(TRANSFORM dll_dirs PREPEND "Z:")
  list(JOIN dll_dirs "\\;" wine_path)
  string(REPLACE "/" "\\" wine_path "${wine_path}")
  set(${OUT_VAR} "${wine_path}" PARENT_SCOPE)
endfunction()
