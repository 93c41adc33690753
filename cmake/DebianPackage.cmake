# The Debian package: `cpack -G DEB` in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "HEARTHRECKONER maintainers <maintainers@hearthreckoner.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven financial calculator for real-estate agents")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A full-screen calculator for an 80x25 terminal, driven from the keyboard:\n"
  "commissions, interest, buyer qualification, a column adder, ownership costs,\n"
  "amortization, loan comparison and closing costs, with printed forms for\n"
  "clients on a printer device or the print spooler.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The spooler's tools choose the default queue (lpoptions -d) and show the queues.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
