#!/usr/bin/env bash
# A user without the packages is told the exact command to type, as root, from where they
# stand, whichever script they started and however they named it.
set -u
SOURCE=${1:?usage: missing_packages.sh SOURCE-DIR}
fail() { echo "FAIL: $*"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Every package missing and the user not root; apt-get refuses, should it be reached.
mkdir "$WORK/bin"
printf '#!/bin/sh\nexit 1\n' >"$WORK/bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get reached" >&2\nexit 100\n' >"$WORK/bin/apt-get"
printf '#!/bin/sh\n[ "$1" = -u ] && { echo 1000; exit 0; }\nexec /usr/bin/id "$@"\n' >"$WORK/bin/id"
chmod +x "$WORK"/bin/*

# One case a line: the folder the user is in | what they type | the command they are told.
cases=(
  ".|./tools/run.sh|sudo ./tools/install-deps.sh run"
  ".|tools/run.sh|sudo tools/install-deps.sh run"
  "tools|./run.sh|sudo ./install-deps.sh run"
  "tools|$SOURCE/tools/run.sh|sudo $SOURCE/tools/install-deps.sh run"
  ".|./tools/test.sh|sudo ./tools/install-deps.sh test"
  ".|./tools/install-deps.sh web|sudo ./tools/install-deps.sh web"
)
for case in "${cases[@]}"; do
  IFS='|' read -r folder typed told <<<"$case"
  read -ra argv <<<"$typed"
  (cd "$SOURCE/$folder" && PATH="$WORK/bin:$PATH" "${argv[@]}") >"$WORK/out" 2>"$WORK/err"
  rc=$?
  [ "$rc" = 1 ] || fail "$typed in $folder: exit $rc: $(cat "$WORK/err")"
  grep -q '^missing packages: cmake ninja-build ' "$WORK/err" || fail "$typed: no list of packages: $(cat "$WORK/err")"
  [ "$(tail -n 1 "$WORK/err")" = "    $told" ] || fail "$typed in $folder: told '$(tail -n 1 "$WORK/err")'"
  [ ! -s "$WORK/out" ] || fail "$typed: standard output '$(cat "$WORK/out")'"
done
echo ok
