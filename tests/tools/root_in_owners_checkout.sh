#!/usr/bin/env bash
# Root in another user's checkout: tools/test.sh builds as the owner, runs the tests as root
# and hands back all it left; after that and after the README's install as root, the
# owner's own run.sh and test.sh work there. Files root left that block the owner are named,
# with the command that takes them back.
set -u
SOURCE=${1:?usage: root_in_owners_checkout.sh SOURCE-DIR}
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/stand_ins.bash"
[ "$(id -u)" = 0 ] || { echo "skipped: acting in another user's checkout needs root"; exit 77; }
owner=nobody
uid=$(id -u "$owner") && gid=$(id -g "$owner") || { echo "skipped: no user $owner"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
checkout=$WORK/checkout
mkdir -p "$checkout/build"
cp -r "$SOURCE/tools" "$checkout/"
echo '{}' >"$checkout/package-lock.json"
chown -R "$uid:$gid" "$checkout"
# What an earlier run as root left: a configure's cache.
touch "$checkout/build/CMakeCache.txt"

export HR_CALLS=$WORK/calls
: >"$HR_CALLS"
chmod 666 "$HR_CALLS"
stand_ins "$WORK/bin"
export PATH="$WORK/bin:$PATH"
as_owner() { setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"; }
not_owners() { find "$checkout" ! -uid "$uid" -printf '%P\n'; }

# Root's test run: built by the owner, tests run by root, nothing left that is root's.
(cd "$checkout" && ./tools/test.sh) >"$WORK/out" 2>&1 || fail "test.sh as root: $(cat "$WORK/out")"
want="npm 0
cmake $uid -S
cmake $uid --build
ctest 0"
[ "$(cat "$HR_CALLS")" = "$want" ] || fail "test.sh as root called: $(cat "$HR_CALLS")"
[ -z "$(not_owners)" ] || fail "test.sh as root left files not the owner's: $(not_owners)"
[ "$(tail -n 1 "$WORK/out")" = "Skipped 1 of 2 tests: Spooler.Jobs: no private CUPS server: a private cupsd needs root" ] ||
  fail "test.sh's last line: $(tail -n 1 "$WORK/out")"

# The README's install as root leaves the list of what it installed; the owner's run.sh and
# test.sh still build there.
echo /usr/local/bin/hearthreckoner >"$checkout/build/install_manifest.txt"
: >"$HR_CALLS"
(cd "$checkout" && as_owner ./tools/run.sh) >"$WORK/out" 2>&1 || fail "run.sh after an install as root: $(cat "$WORK/out")"
[ "$(cat "$WORK/out")" = "the program ran" ] || fail "run.sh after an install as root said: $(cat "$WORK/out")"
(cd "$checkout" && as_owner ./tools/test.sh) >"$WORK/out" 2>&1 || fail "test.sh after an install as root: $(cat "$WORK/out")"
grep -qvE "^(cmake $uid |ctest $uid\$|npm $uid\$)" "$HR_CALLS" && fail "not all run as the owner: $(cat "$HR_CALLS")"

# Other files of root's stop the owner's scripts, which name them and the way back.
touch "$checkout/build/build.ninja"
chown 0:0 "$checkout/build/build.ninja"
for script in run.sh test.sh; do
  (cd "$checkout/tools" && as_owner "./$script") >"$WORK/out" 2>&1 && fail "$script ran with root's files in build/"
  grep -qx "$script: ../build holds files you cannot write (left by a build as root?); take them back with:" "$WORK/out" &&
    grep -qxE "    (sudo |su -c ')chown -R $owner: \.\./build'?" "$WORK/out" || fail "$script said: $(cat "$WORK/out")"
done
echo ok
