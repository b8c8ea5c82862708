# What `cmake --install` puts beside the two programs, and the Debian
# package CPack makes of it (`scripts/package`).

install(FILES ${CMAKE_CURRENT_LIST_DIR}/tamarack.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The licence notes are the README's section, so there is one text to keep.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## Licences\n" licence_start)
if(licence_start EQUAL -1)
  message(FATAL_ERROR "README.md has no \"## Licences\" section for the package's licence notes")
endif()
math(EXPR licence_start "${licence_start} + 1")
string(SUBSTRING "${readme}" ${licence_start} -1 licences)
string(FIND "${licences}" "\n## " licence_end)
if(NOT licence_end EQUAL -1)
  string(SUBSTRING "${licences}" 0 ${licence_end} licences)
endif()
file(WRITE ${CMAKE_BINARY_DIR}/copyright "Tamarack for Norvale ${PROJECT_VERSION}\n\n${licences}\n")
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tamarack)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamarack)
set(CPACK_PACKAGE_VENDOR "Norvale")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orders, delivery notes and purchase lists of a Korean food wholesaler")
set(CPACK_PACKAGE_DESCRIPTION
    "Monthly order sheets of institutional kitchens become sales, purchases and order-book lines; delivery notes and purchase lists are printed from them. The desktop program tamarack and the command line tamarack-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tamarack developers <dev@tamarack.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# dpkg-shlibdeps finds the libraries the programs link; what they load at
# run time it cannot see: Qt's database drivers (plugins), the Korean font
# the screens and printouts need, and Qt's own Korean texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-nanum, qt6-translations-l10n")
# Backups of a database on a server run its client's pg_dump and pg_restore;
# an office on the embedded SQLite file does without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
include(CPack)
