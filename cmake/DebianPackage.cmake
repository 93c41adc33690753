# The Debian package: `cpack -G DEB` in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "The HEARTHRECKONER maintainers <maintainers@hearthreckoner.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven financial calculator for real-estate agents")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A full-screen calculator for an 80x25 terminal, driven from the keyboard:\n"
  "commissions, interest, buyer qualification, a column adder, ownership costs,\n"
  "amortization, loan comparison, closing costs and a memo for a client's loan\n"
  "application. Its five forms for clients go to PDF files, to the print\n"
  "spooler, to a printer device or to a file; by default to the first printer\n"
  "device found, else the spooler's default queue, else PDF files in the\n"
  "documents folder.")
# The first packaging of each version; cmake/debian/changelog names it.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDF files, where forms go when no printer is found, are set in a monospace
# font that fontconfig must find.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# The spooler's tools choose the default queue (lpoptions -d) and show the queues.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The licence in Debian's machine-readable form, its text taken from LICENSE.
file(READ LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n" copyright_line "${licence}")
set(licence_holder "${CMAKE_MATCH_1}")
string(FIND "${licence}" "${copyright_line}" start)
string(LENGTH "${copyright_line}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${licence}" ${start} -1 licence_text)
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
configure_file(cmake/debian/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright @ONLY)
add_custom_command(
  OUTPUT debian/changelog.Debian.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog > debian/changelog.Debian.gz
  DEPENDS cmake/debian/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(debian_changelog ALL DEPENDS debian/changelog.Debian.gz)
# The package's own files go into the package alone: `cmake --install` leaves them out.
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME hearthreckoner COMPONENT debian EXCLUDE_FROM_ALL)
# The package holds what every installation gets (the unnamed component) and its own
# files, but not the licence file, which its copyright file holds.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/" "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
include(CPack)
