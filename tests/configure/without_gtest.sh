#!/usr/bin/env bash
# The README's build commands on a machine set up with `tools/install-deps.sh run`, which
# has no GoogleTest: configuring leaves the tests out with a note, and asking for them
# stops with a message that says what to install.
set -u
CMAKE=${1:?usage: without_gtest.sh CMAKE SOURCE-DIR}
SOURCE=${2:?}
fail() { echo "FAIL: $*"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# GoogleTest made unfindable, as where its packages are not installed.
hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

"$CMAKE" -S "$SOURCE" -B "$WORK/plain" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${hidden[@]}" \
    >"$WORK/plain.log" 2>&1 || { cat "$WORK/plain.log"; fail "configuring without GoogleTest"; }
grep -q '^GoogleTest not found: the tests are left out' "$WORK/plain.log" ||
    fail "no note that the tests are left out: $(cat "$WORK/plain.log")"
grep -qx 'BUILD_TESTING:BOOL=OFF' "$WORK/plain/CMakeCache.txt" || fail "BUILD_TESTING is not off"
targets=$(ninja -C "$WORK/plain" -t targets all) || fail "ninja -t targets"
grep -q '^hearthreckoner:' <<<"$targets" || fail "no program to build"
! grep -q '^tests/unit_tests:' <<<"$targets" || fail "the unit tests are built without GoogleTest"

# Asked for, the tests stop the configure and say what they need.
if "$CMAKE" -S "$SOURCE" -B "$WORK/asked" -G Ninja -DBUILD_TESTING=ON "${hidden[@]}" >"$WORK/asked.log" 2>&1; then
    fail "the tests were configured without GoogleTest"
fi
grep -q 'The tests need GoogleTest: install libgtest-dev and libgmock-dev' "$WORK/asked.log" ||
    fail "asked for the tests, no message naming GoogleTest: $(cat "$WORK/asked.log")"
echo ok
