# Install rules and the Debian package. The layout under the install prefix is the installed
# system's: the program folder opt/payquill/bin, the launcher usr/bin/payquill, the menu entry and
# icons under usr/share. `cmake --install build` (prefix /) installs the program as the package
# does; `--prefix <folder>` lays the same tree out in a staging folder.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Root the installed tree goes under" FORCE)
endif()

set(PAYQUILL_INSTALL_DIR "opt/payquill" CACHE STRING "The program's own folder tree, under the install prefix")
set(PAYQUILL_PROGRAM_DIR "${PAYQUILL_INSTALL_DIR}/bin")

# Everything of build/bin the program runs or loads. A new program or library the program needs
# beside itself goes on this list; a target not built here is skipped.
set(PAYQUILL_PROGRAM_TARGETS payquill masktext fillcombo payquill-sheetreader)

foreach(target IN LISTS PAYQUILL_PROGRAM_TARGETS)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${PAYQUILL_PROGRAM_DIR} LIBRARY DESTINATION ${PAYQUILL_PROGRAM_DIR})
  endif()
endforeach()
# The control registry names its libraries by file name, so it travels with them. The database is
# not installed: a program folder that cannot be written keeps its data in the user's folder.
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/controls.json DESTINATION ${PAYQUILL_PROGRAM_DIR})

install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin/payquill\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin\")
  message(STATUS \"Installing: \${link}\")
  file(CREATE_LINK \"/${PAYQUILL_PROGRAM_DIR}/payquill\" \"\${link}\" SYMBOLIC)
")
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/payquill.desktop DESTINATION usr/share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/icons/48x48/payquill.png
        DESTINATION usr/share/icons/hicolor/48x48/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/images/app-icon.svg DESTINATION usr/share/icons/hicolor/scalable/apps
        RENAME payquill.svg)

set(PAYQUILL_DOC_DIR usr/share/doc/payquill)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog
             ${CMAKE_SOURCE_DIR}/cmake/debian/payquill.1)
# Compressed without a time stamp, so that the same source gives the same package.
execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/cmake/debian/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/cmake/debian/payquill.1
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/payquill.1.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/package/payquill.1.gz DESTINATION usr/share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
              ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${PAYQUILL_DOC_DIR})
# A program of an office's own under /opt, as the policy allows for local packages.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION usr/share/lintian/overrides
        RENAME payquill)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME payquill)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "Orvane <support@orvane.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writes bank cheques and keeps the payment register")
set(CPACK_PACKAGE_DESCRIPTION "payquill keeps bank accounts with an on-screen designed cheque layout each,
records payments with a live cheque preview and the amount in Indian or
international words, prints them onto pre-printed cheque leaves, and exports
and imports the payment register as spreadsheets.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries' links do not tell: the fonts that stand in for the forms' and the cheques',
# and Noto for the scripts Liberation lacks (Devanagari, Tamil and the other Indian ones, Arabic),
# and xdg-open, which opens an exported workbook in the desktop's spreadsheet program.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-noto-core, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
