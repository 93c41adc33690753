#!/usr/bin/env bash
# Installs the build with `cmake --install` into a scratch prefix, as a user installs into
# /usr/local, and checks what lands there: the program, its modules where Debian keeps a
# program's private ones, the manual page, the desktop entry, the licence, and none of the
# files only the Debian package carries.
set -u
CMAKE=${1:?usage: prefix_install.sh CMAKE BUILD-DIR}
BUILD=${2:?}
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/installed_program.bash"
command -v dpkg-architecture >/dev/null || fail "dpkg-architecture is missing (tools/install-deps.sh installs it)"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
prefix="$WORK/prefix"
"$CMAKE" --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install"; }

modules="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/hearthreckoner"
want="bin/hearthreckoner
$modules/hearthreckoner-cups.so
$modules/hearthreckoner-pdf.so
share/applications/hearthreckoner.desktop
share/doc/hearthreckoner/LICENSE
share/man/man1/hearthreckoner.1.gz"
got=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$got" = "$want" ] || fail "installed files:
$got
expected:
$want"
cmp -s "$prefix/share/doc/hearthreckoner/LICENSE" "$(dirname "$0")/../../LICENSE" || fail "LICENSE is not the tree's"
modules_found "$prefix/bin/hearthreckoner" "$WORK"
echo ok
