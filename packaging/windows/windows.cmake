# The Windows program as Windows users expect it: no console, its icon, version and manifest
# compiled in, one folder with everything it loads, and that folder shipped two ways, as a
# 64-bit installer (novantara.nsi) and as a portable zip:
#   cmake --build --preset windows --target windows-packages
enable_language(RC)

set(NOVANTARA_WINDOWS_TITLE Novantara)
set(NOVANTARA_WINDOWS_PUBLISHER "Novantara developers")
set(NOVANTARA_WINDOWS_DESCRIPTION "Novantara, il tabellone della tombola")
set(NOVANTARA_WINDOWS_COPYRIGHT "Copyright 2026 Novantara developers")
set(win_src ${CMAKE_CURRENT_LIST_DIR})
set(win_out ${CMAKE_BINARY_DIR}/packaging/windows)

# The program icon's own images, and the sizes Explorer wants beyond them from the drawn PNGs.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(NOVANTARA_WINDOWS_ICON ${win_out}/novantara.ico)
set(icon_sources ${PROJECT_SOURCE_DIR}/assets/icons/novantara.ico
    ${PROJECT_SOURCE_DIR}/assets/icons/hicolor/48x48/novantara.png
    ${PROJECT_SOURCE_DIR}/assets/icons/hicolor/256x256/novantara.png)
add_custom_command(OUTPUT ${NOVANTARA_WINDOWS_ICON}
  COMMAND Python3::Interpreter ${win_src}/icon.py ${NOVANTARA_WINDOWS_ICON} ${icon_sources}
  DEPENDS ${win_src}/icon.py ${icon_sources}
  COMMENT "Windows icon"
  VERBATIM)
add_custom_target(novantara_windows_icon DEPENDS ${NOVANTARA_WINDOWS_ICON})
add_dependencies(novantara novantara_windows_icon)
set(NOVANTARA_WINDOWS_MANIFEST ${win_out}/novantara.manifest)
configure_file(${win_src}/novantara.manifest.in ${NOVANTARA_WINDOWS_MANIFEST} @ONLY)
configure_file(${win_src}/novantara.rc.in ${win_out}/novantara.rc @ONLY)
target_sources(novantara PRIVATE ${win_out}/novantara.rc)
set_source_files_properties(${win_out}/novantara.rc PROPERTIES
                            OBJECT_DEPENDS "${NOVANTARA_WINDOWS_ICON};${NOVANTARA_WINDOWS_MANIFEST}")
set_target_properties(novantara PROPERTIES WIN32_EXECUTABLE ON)
# Qt 6 needs Windows 10 version 1607 or later; the header says so, and an older Windows refuses
# the exe instead of failing inside it.
target_link_options(novantara PRIVATE -Wl,--major-subsystem-version,10,--minor-subsystem-version,0
                    -Wl,--major-os-version,10,--minor-os-version,0)

# What the exe loads besides itself: Qt, its windows platform plugin and the icon reader (the
# window icons are .ico), and the MinGW runtime that Qt and the program share.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QICOPlugin> DESTINATION imageformats)
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${dll} not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  get_filename_component(path ${path} REALPATH)
  install(FILES ${path} DESTINATION .)
endforeach()
install(FILES ${win_src}/qt.conf DESTINATION .)

# Qt's own texts in Italian, as on Linux, from Debian's translations.
find_file(NOVANTARA_QTBASE_IT qtbase_it.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${NOVANTARA_QTBASE_IT} DESTINATION translations)

# "Wide Latin" is not on a plain Windows: its stand-in ships with the program and is loaded as
# an application font. Verdana, Arial, Arial Black and MS Sans Serif are Windows' own.
find_file(NOVANTARA_DEJAVU_SERIF DejaVuSerif.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${NOVANTARA_DEJAVU_SERIF} DESTINATION fonts)

# The licences of everything shipped, from the Debian packages of the same sources.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
foreach(pair "qt6-base:${NOVANTARA_QT_CORE_PACKAGE}" "libjpeg-turbo:libjpeg62-turbo" "libsodium:libsodium23"
             "mingw-w64-runtime:mingw-w64-common" "gcc-runtime:gcc-mingw-w64-base"
             "fonts-dejavu:fonts-dejavu-core")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 package)
  set(file /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing (package ${package}; scripts/setup.sh installs it)")
  endif()
  install(FILES ${file} DESTINATION licenze RENAME ${name}.txt)
endforeach()
install(FILES /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3
        DESTINATION licenze)

find_program(NOVANTARA_MAKENSIS makensis REQUIRED)
set(NOVANTARA_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/package/Novantara-${PROJECT_VERSION})
set(NOVANTARA_WINDOWS_INSTALLER ${CMAKE_BINARY_DIR}/novantara-${PROJECT_VERSION}-win64-setup.exe)
set(NOVANTARA_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/novantara-${PROJECT_VERSION}-win64.zip)
add_custom_target(windows-packages
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${NOVANTARA_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${NOVANTARA_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${NOVANTARA_WINDOWS_STAGE} -DNSI=${win_src}/novantara.nsi
          -DMAKENSIS=${NOVANTARA_MAKENSIS} -DSTRIP=${CMAKE_STRIP} -DWORK=${win_out}
          -DINSTALLER=${NOVANTARA_WINDOWS_INSTALLER} -DZIP=${NOVANTARA_WINDOWS_ZIP}
          -DVERSION=${PROJECT_VERSION} -DTITLE=${NOVANTARA_WINDOWS_TITLE}
          -DPUBLISHER=${NOVANTARA_WINDOWS_PUBLISHER} -DCOPYRIGHT=${NOVANTARA_WINDOWS_COPYRIGHT}
          -DICON=${NOVANTARA_WINDOWS_ICON} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DPYTHON=${Python3_EXECUTABLE} -DZIP_WRITER=${win_src}/zip.py
          -DSIDE=${PROJECT_SOURCE_DIR}/assets/installer/novantara-side.bmp
          -P ${win_src}/package.cmake
  DEPENDS novantara novantara_digit_pictures ${win_src}/novantara.nsi ${win_src}/package.cmake
          ${PROJECT_SOURCE_DIR}/assets/installer/novantara-side.bmp
  COMMENT "Installer and portable zip of Novantara ${PROJECT_VERSION} for Windows x64"
  VERBATIM)
