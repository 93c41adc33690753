#!/usr/bin/env bash
# A build as another distribution's packager makes it: its own fortification level in the
# flags, warnings as errors and lib64 for the library folder. The build must take the flags
# as they are, fortify at their level, and the program find its modules from the build tree
# and from the prefix they are installed into. Then where the modules' folder goes for a
# libdir given as a full path, the cache option, and a folder outside the prefix.
set -u
CMAKE=${1:?usage: distribution_build.sh CMAKE SOURCE-DIR}
SOURCE=${2:?}
fail() { echo "FAIL: $*"; exit 1; }
source "$SOURCE/tests/package/installed_program.bash"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
build="$WORK/build"

"$CMAKE" -S "$SOURCE" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS=-Wp,-D_FORTIFY_SOURCE=3 -DHEARTHRECKONER_WERROR=ON -DCMAKE_INSTALL_LIBDIR=lib64 \
    >"$WORK/configure.log" 2>&1 || { cat "$WORK/configure.log"; fail "configure"; }
"$CMAKE" --build "$build" -j 4 >"$WORK/build.log" 2>&1 || { tail -n 40 "$WORK/build.log"; fail "build"; }
! grep -i 'warning' "$WORK/build.log" || fail "the build warns"
! grep -q '_FORTIFY_SOURCE=2' "$build/build.ninja" || fail "the build defines _FORTIFY_SOURCE=2 over the builder's own"
readelf --dyn-syms -W "$build/hearthreckoner" | grep -q '__[a-z_]*_chk' || fail "the program calls no fortified function"
modules_found "$build/hearthreckoner" "$WORK"

prefix="$WORK/prefix"
"$CMAKE" --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install"; }
for module in cups pdf; do
    [ -f "$prefix/lib64/hearthreckoner/hearthreckoner-$module.so" ] || fail "no lib64/hearthreckoner/hearthreckoner-$module.so"
done
[ ! -e "$prefix/lib" ] || fail "installed into lib/ too: $(cd "$prefix" && find lib)"
modules_found "$prefix/bin/hearthreckoner" "$WORK"
grep -qx '\.It Pa /usr/lib64/hearthreckoner/' "$build/doc/hearthreckoner.1" ||
    fail "the manual page does not name lib64/hearthreckoner/"

# One case a line: the configure's options | the modules' folder the manual page names, or
# the start of the configure's error.
cases=(
    "-DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=/usr/lib64|/usr/lib64/hearthreckoner/"
    "-DHEARTHRECKONER_MODULE_DIR=lib/hearthreckoner-printing|/usr/lib/hearthreckoner-printing/"
    "-DCMAKE_INSTALL_PREFIX=/usr -DHEARTHRECKONER_MODULE_DIR=/opt/modules|The printer modules' folder must lie under the prefix /usr"
)
for case in "${cases[@]}"; do
    IFS='|' read -r options want <<<"$case"
    read -ra argv <<<"$options"
    rm -rf "$WORK/configured"
    if "$CMAKE" -S "$SOURCE" -B "$WORK/configured" -G Ninja -DBUILD_TESTING=OFF "${argv[@]}" >"$WORK/configured.log" 2>&1; then
        page="$WORK/configured/doc/hearthreckoner.1"
        grep -qxF ".It Pa $want" "$page" ||
            fail "$options: the manual page names $(grep '^\.It Pa /usr/' "$page"), not $want"
    else
        grep -qF "$want" "$WORK/configured.log" || fail "$options: the configure failed: $(cat "$WORK/configured.log")"
    fi
done
echo ok
