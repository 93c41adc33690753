# The hardening Debian's dpkg-buildflags gives a package with hardening=+all:
# fortified libc calls, a stack protector, format checks, PIE and full RELRO with
# bind-now, for the program and the modules alike. None of it touches a figure.
# Fortification needs the optimiser, so a Debug build goes without it; the
# sanitizer builds bring checks of their own.
if(HEARTHRECKONER_SANITIZE)
  return()
endif()
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)
