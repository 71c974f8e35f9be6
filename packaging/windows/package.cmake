# Makes the installer and the zip from the staged install (cmake -P, from windows.cmake).
# The installer's file lists are generated from the stage, so the uninstaller removes exactly
# the files the installer wrote, and nothing it did not.

# The same installer and zip from every build of one source: the PE headers' time stamps (which
# strip writes), every file's date (which the installer keeps) and the zip's dates are the
# source's; the files' modes, the build's umask, never reach a package.
include(${SOURCE_DIR}/packaging/source-date.cmake)
novantara_source_date_epoch(epoch ${SOURCE_DIR})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})

# Every binary of the stage, the project's, Qt's and Debian's MinGW runtime, is stripped here.
file(GLOB_RECURSE binaries ${STAGE}/*.dll ${STAGE}/*.exe)
foreach(binary IN LISTS binaries)
  execute_process(COMMAND ${STRIP} --strip-unneeded ${binary} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

execute_process(COMMAND chmod -R u=rwX,go=rX ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${STAGE} -exec touch --no-dereference --date=@${epoch} {} +
                COMMAND_ERROR_IS_FATAL ANY)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
set(install_lines "")
set(uninstall_lines "")
# Each installed file once more, for the checks before and after (in use, left behind).
set(path_lines "")
set(dirs "")
set(current "-")
set(bytes 0)
foreach(f IN LISTS files)
  get_filename_component(dir "${f}" DIRECTORY)
  string(REPLACE "/" "\\" wf "${f}")
  if(NOT dir STREQUAL current)
    string(REPLACE "/" "\\" wdir "${dir}")
    string(APPEND install_lines "SetOutPath \"$INSTDIR\\${wdir}\"\n")
    set(current "${dir}")
    # Every folder on the way, so the uninstaller can take the empty ones away.
    while(NOT dir STREQUAL "")
      list(APPEND dirs "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
  endif()
  string(APPEND install_lines "File \"${STAGE}/${f}\"\n")
  string(APPEND uninstall_lines "Delete \"$INSTDIR\\${wf}\"\n")
  string(APPEND path_lines "!insertmacro INSTALLED_FILE \"${wf}\"\n")
  file(SIZE ${STAGE}/${f} size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
list(REMOVE_DUPLICATES dirs)
# Deepest first.
list(SORT dirs)
list(REVERSE dirs)
foreach(dir IN LISTS dirs)
  string(REPLACE "/" "\\" wdir "${dir}")
  string(APPEND uninstall_lines "RMDir \"$INSTDIR\\${wdir}\"\n")
endforeach()
file(WRITE ${WORK}/files.nsh "${install_lines}")
file(WRITE ${WORK}/unfiles.nsh "${uninstall_lines}")
file(WRITE ${WORK}/paths.nsh "${path_lines}")
math(EXPR size_kb "(${bytes} + 1023) / 1024")
# The pages' side picture is a file in the installer too, its date the checkout's: the source's.
configure_file(${SIDE} ${WORK}/novantara-side.bmp COPYONLY)
execute_process(COMMAND touch --date=@${epoch} ${WORK}/novantara-side.bmp COMMAND_ERROR_IS_FATAL ANY)

execute_process(
  COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${VERSION} -DTITLE=${TITLE}
          -DPUBLISHER=${PUBLISHER}
          -DCOPYRIGHT=${COPYRIGHT} -DICON=${ICON} -DOUTFILE=${INSTALLER}
          -DFILES=${WORK}/files.nsh -DUNFILES=${WORK}/unfiles.nsh -DSIZE_KB=${size_kb}
          -DPATHS=${WORK}/paths.nsh -DSIDE=${WORK}/novantara-side.bmp ${NSI}
  COMMAND_ERROR_IS_FATAL ANY)

file(REMOVE ${ZIP})
execute_process(COMMAND ${PYTHON} ${ZIP_WRITER} ${ZIP} ${STAGE} ${epoch} COMMAND_ERROR_IS_FATAL ANY)

foreach(made ${INSTALLER} ${ZIP})
  file(SIZE ${made} size)
  math(EXPR kib "${size} / 1024")
  message(STATUS "${made}: ${kib} KiB")
endforeach()
