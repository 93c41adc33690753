#!/usr/bin/env bash
# The README's install works on the build/ that tools/run.sh makes: run.sh builds all that
# `cmake --install build` installs, and the installed program finds its modules.
set -u
SOURCE=${1:?usage: install_after_run.sh SOURCE-DIR}
fail() { echo "FAIL: $*"; exit 1; }
source "$SOURCE/tests/package/installed_program.bash"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# A copy of the tree without its builds, so that run.sh makes a new build/ of its own.
tree=$WORK/tree
mkdir "$tree"
for entry in "$SOURCE"/*; do
  case ${entry##*/} in build* | node_modules) ;; *) cp -r "$entry" "$tree/" ;; esac
done
# The packages are there (the build needs them all the same); the machine is shared.
mkdir "$WORK/bin"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$WORK/bin/dpkg-query"
chmod +x "$WORK/bin/dpkg-query"
export CMAKE_BUILD_PARALLEL_LEVEL=4

(cd "$tree" && PATH="$WORK/bin:$PATH" ./tools/run.sh --version) >"$WORK/run.log" 2>&1 ||
  { cat "$WORK/run.log"; fail "tools/run.sh --version"; }
grep -q '^BUILD_TESTING:BOOL=OFF$' "$tree/build/CMakeCache.txt" || fail "run.sh's new build/ has the tests"
prefix=$WORK/prefix
cmake --install "$tree/build" --strip --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "cmake --install after run.sh"; }
[ -n "$(find "$prefix" -name hearthreckoner.1.gz)" ] || fail "no manual page installed"
modules_found "$prefix/bin/hearthreckoner" "$WORK"
echo ok
