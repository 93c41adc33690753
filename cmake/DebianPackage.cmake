# The Debian package: `cpack -G DEB` in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "The HEARTHRECKONER maintainers <maintainers@hearthreckoner.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven financial calculator for real-estate agents")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A full-screen calculator for an 80x25 terminal, driven from the keyboard:\n"
  "commissions, interest, buyer qualification, a column adder, ownership costs,\n"
  "amortization, loan comparison and closing costs, with printed forms for\n"
  "clients on a printer device or the print spooler.")
# The first packaging of each version; cmake/debian/changelog names it.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDF files, the default printer without a printer, are set in a monospace
# font that fontconfig must find.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# The spooler's tools choose the default queue (lpoptions -d) and show the queues.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack writes a postinst and a postrm that run ldconfig for any library below
# /usr/lib, unless the package names scripts of its own. The modules lie in a
# private folder that ldconfig never reads, and the package needs no scripts, so
# it names two that do not exist: CPack then writes none and adds none.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  "${CMAKE_CURRENT_BINARY_DIR}/no-maintainer-scripts/postinst;${CMAKE_CURRENT_BINARY_DIR}/no-maintainer-scripts/postrm")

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
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME hearthreckoner)
include(CPack)
