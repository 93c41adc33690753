#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and checks what a user gets:
# the control fields, lintian's verdict, the hardened binaries and the modules the program
# finds, the licence and changelog, the program, the manual page and the desktop entry.
set -u
CPACK=${1:?usage: deb_package.sh CPACK BUILD-DIR VERSION PACKAGE-VERSION}
BUILD=${2:?}
VERSION=${3:?}
PACKAGE_VERSION=${4:?}
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/installed_program.bash"
for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog dpkg-architecture file readelf lintian mandoc man desktop-file-validate; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$CPACK" -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack"; }
debs=("$WORK"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "hearthreckoner_${PACKAGE_VERSION}_$(dpkg --print-architecture).deb" ] ||
    fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = hearthreckoner ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$PACKAGE_VERSION" ] || fail "Version: $(field Version), expected $PACKAGE_VERSION"
# Dependencies come from the linked libraries, so the terminal and spooler libraries must be there,
# and the PDF files need a monospace font.
for lib in libc6 libstdc++6 libtinfo6 libcups2 fonts-dejavu-core; do
    field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -Fqx "$lib" ||
        fail "Depends lacks $lib: $(field Depends)"
done
[ "$(field Recommends)" = cups-client ] || fail "Recommends: $(field Recommends)"
# CPack adds ldconfig scripts (and warns) only for libraries in an ldconfig folder.
grep -i 'warning' "$WORK/cpack.log" && fail "cpack warns"
# Information tags may stay; an error or a warning fails.
tags=$(lintian --fail-on error,warning "$deb" 2>/dev/null) || fail "lintian: $tags"
dpkg-deb -e "$deb" "$WORK/control" || fail "dpkg-deb -e"
for script in preinst postinst prerm postrm; do
    [ ! -e "$WORK/control/$script" ] || fail "the package has a $script script"
done

root="$WORK/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
program="$root/usr/bin/hearthreckoner"
[ -x "$program" ] || fail "no usr/bin/hearthreckoner in the package"
out=$("$program" --version) || fail "the unpacked program's --version failed"
[ "$out" = "hearthreckoner $VERSION" ] || fail "--version printed '$out'"
# The modules where Debian keeps a program's private ones, found by the program from there.
modules="$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/hearthreckoner"
modules_found "$program" "$WORK"
# Full RELRO and bind-now for the program and both modules, and the program position-independent.
for binary in "$program" "$modules"/hearthreckoner-{cups,pdf}.so; do
    [ -f "$binary" ] || fail "no ${binary#"$root"/} in the package"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "${binary#"$root"/}: no RELRO"
    readelf -d "$binary" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || fail "${binary#"$root"/}: no BIND_NOW"
done
readelf -d "$program" | grep -q 'FLAGS_1.* PIE' || fail "the program is not position-independent"

doc="$root/usr/share/doc/hearthreckoner"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "no machine-readable copyright file"
grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file does not name the MIT (Expat) licence"
zcat "$doc/changelog.Debian.gz" >"$WORK/changelog" || fail "changelog.Debian.gz is no gzip file"
changed=$(dpkg-parsechangelog -l "$WORK/changelog" -S Version 2>&1) || fail "changelog: $changed"
[ "$changed" = "$PACKAGE_VERSION" ] || fail "the changelog's latest entry is $changed, the package $PACKAGE_VERSION"

page="$root/usr/share/man/man1/hearthreckoner.1.gz"
[ -f "$page" ] || fail "no usr/share/man/man1/hearthreckoner.1.gz in the package"
# Every level, style included; mandoc's notes on its own database (which Debian does not build)
# speak of this machine, not of the page.
lint=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint: $lint"
lint=$(grep -v '^mandoc: outdated mandoc.db lacks ' <<<"$lint")
[ -z "$lint" ] || fail "mandoc -T lint: $lint"
# The way man(1) shows it (groff), with every warning on.
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>"$WORK/man.err") || fail "man -l"
[ ! -s "$WORK/man.err" ] || fail "man -l warns: $(cat "$WORK/man.err")"
for heading in NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES "EXIT STATUS"; do
    grep -q "^$heading\$" <<<"$text" || fail "the manual page has no $heading section"
done
grep -q "hearthreckoner $VERSION" <<<"$text" || fail "the manual page does not show version $VERSION"
# Its header and footer, under man and under mandoc: the manual's name, and no BSD for a system.
shown_by_mandoc=$(mandoc -T ascii "$page" 2>/dev/null) || fail "mandoc -T ascii"
for ends in "$(sed -n '1p;$p' <<<"$text")" "$(sed -n '1p;$p' <<<"$shown_by_mandoc")"; do
    grep -q '^HEARTHRECKONER(1) *General Commands Manual *HEARTHRECKONER(1)$' <<<"$ends" &&
        ! grep -q BSD <<<"$ends" || fail "the manual page's header and footer: $ends"
done
tail -n 1 <<<"$text" | grep -q "^hearthreckoner $VERSION .* hearthreckoner $VERSION\$" ||
    fail "man's footer does not name the program's version: $(tail -n 1 <<<"$text")"

entry="$root/usr/share/applications/hearthreckoner.desktop"
[ -f "$entry" ] || fail "no usr/share/applications/hearthreckoner.desktop in the package"
valid=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $valid"
[ -z "$valid" ] || fail "desktop-file-validate: $valid"
# Shown wherever it is installed, not only where Debian's x-terminal-emulator is.
! grep -q '^TryExec=' "$entry" || fail "the desktop entry is hidden without $(grep '^TryExec=' "$entry")"
# It opens a terminal itself, with the program in it: its command run with stand-ins for the
# terminals, each recording how it was started. Unquoted as the desktop does, its \\$ is a $.
script=$(sed -n 's/^Exec=sh -c "\(.*\)"$/\1/p' "$entry" | sed 's/\\\\\$/$/g')
[ -n "$script" ] && ! grep -q '[\"]' <<<"$script" || fail "the desktop entry's Exec is no sh -c \"...\" of \\$ alone"
# One case a line: the terminals on the PATH (NAME, or NAME=FILE for a link to another) | what is started.
cases=(
    "x-terminal-emulator=xterm xdg-terminal-exec|x-terminal-emulator -geometry 80x25 -e hearthreckoner"
    "x-terminal-emulator=gnome-terminal.wrapper|x-terminal-emulator -geometry 80x25 -e hearthreckoner"
    "x-terminal-emulator=konsole xterm|x-terminal-emulator -e hearthreckoner"
    "xdg-terminal-exec xterm|xdg-terminal-exec hearthreckoner"
    "xterm|xterm -geometry 80x25 -e hearthreckoner"
)
for case in "${cases[@]}"; do
    IFS='|' read -r terminals want <<<"$case"
    path=$(mktemp -d "$WORK/path.XXXXXX")
    for tool in sh basename readlink; do ln -s "$(command -v "$tool")" "$path/$tool"; done
    for terminal in $terminals; do
        name=${terminal%%=*} file=${terminal#*=}
        printf '#!/bin/sh\necho "${0##*/} $*" >%s/started\n' "$path" >"$path/$file"
        chmod +x "$path/$file"
        [ "$name" = "$file" ] || ln -s "$file" "$path/$name"
    done
    env -i PATH="$path" sh -c "$script" </dev/null >/dev/null 2>&1
    [ "$(cat "$path/started" 2>/dev/null)" = "$want" ] ||
        fail "the desktop entry with $terminals started '$(cat "$path/started" 2>/dev/null)', not '$want'"
done
[ -x "$root/usr/bin/hearthreckoner" ] || fail "the package lacks the program the desktop entry starts"
echo ok
