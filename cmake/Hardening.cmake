# The hardening Debian's dpkg-buildflags gives a package with hardening=+all:
# fortified libc calls, a stack protector, format checks, PIE and full RELRO with
# bind-now, for the program and the modules alike. None of it touches a figure.
# Fortification needs the optimiser, so a Debug build goes without it, and the
# sanitizer builds too: their own checks see the calls that fortified ones would hide.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# A builder's own fortification (a distribution's -Wp,-D_FORTIFY_SOURCE=3, or -U to go
# without) stands: a second definition would warn in every file.
set(builder_flags "${CMAKE_CXX_FLAGS}")
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  string(APPEND builder_flags " ${CMAKE_CXX_FLAGS_${config}}")
endforeach()
if(NOT HEARTHRECKONER_SANITIZE AND NOT builder_flags MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)
