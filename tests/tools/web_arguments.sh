#!/usr/bin/env bash
# tools/web.sh answers a missing or unknown argument with its usage line and does nothing
# else; npm's output goes to the build's log with the rest, shown only when a step fails.
set -u
SOURCE=${1:?usage: web_arguments.sh SOURCE-DIR}
fail() { echo "FAIL: $*"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# A copy of the scripts, so that nothing they make lands in the tree.
tree=$WORK/tree
mkdir "$tree"
cp -r "$SOURCE/tools" "$tree/"
echo '{}' >"$tree/package-lock.json"

usage="usage: tools/web.sh [--build] [--port N]"
for arguments in "--port" "--build --port" "--port nine" "--port 0" "--port 65536" "--serve" "--build extra" "-p 9000"; do
  read -ra argv <<<"$arguments"
  (cd "$tree" && ./tools/web.sh "${argv[@]}") >"$WORK/out" 2>"$WORK/err"
  rc=$?
  [ "$rc" = 2 ] || fail "web.sh $arguments: exit $rc: $(cat "$WORK/err")"
  [ "$(cat "$WORK/err")" = "$usage" ] || fail "web.sh $arguments: said '$(cat "$WORK/err")'"
  [ ! -s "$WORK/out" ] || fail "web.sh $arguments: standard output '$(cat "$WORK/out")'"
  [ ! -e "$tree/build-web" ] || fail "web.sh $arguments: made build-web/"
done

# Every package there; npm talks, and the first build step fails.
mkdir "$WORK/bin"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$WORK/bin/dpkg-query"
printf '#!/bin/sh\necho "npm: added 7 packages"\necho "npm: a warning" >&2\n' >"$WORK/bin/npm"
printf '#!/bin/sh\necho "emcmake: no such toolchain"\nexit 1\n' >"$WORK/bin/emcmake"
chmod +x "$WORK"/bin/*
(cd "$tree" && PATH="$WORK/bin:$PATH" ./tools/web.sh --build) >"$WORK/out" 2>"$WORK/err"
rc=$?
[ "$rc" = 1 ] || fail "a failing step: exit $rc"
[ ! -s "$WORK/out" ] || fail "npm or the build on standard output: '$(cat "$WORK/out")'"
log=$tree/build-web/build.log
grep -q '^npm: added 7 packages$' "$log" && grep -q '^npm: a warning$' "$log" || fail "npm's output is not in the log: $(cat "$log")"
want="$(cat "$log")
web.sh: emcmake failed (the log above is in build-web/build.log)"
[ "$(cat "$WORK/err")" = "$want" ] || fail "a failing step said '$(cat "$WORK/err")'"
echo ok
