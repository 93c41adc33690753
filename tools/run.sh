#!/usr/bin/env bash
# Builds the program and starts it in this terminal.
set -euo pipefail
# Called by the path it was given, so that what it names is a command to type here.
"$(dirname "$0")"/install-deps.sh run
start=$PWD
cd "$(dirname "$0")/.."
# The build is the checkout owner's: run by root (through sudo, say) in another
# user's checkout, it is made as that user, so that build/ stays theirs to use.
as_owner=()
if [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u .)" -ne 0 ]; then
  uid=$(stat -c %u .)
  gid=$(stat -c %g .)
  # What an earlier build as root left behind is given back first.
  [ ! -e build ] || chown -R -h "$uid:$gid" build
  as_owner=(setpriv --reuid="$uid" --regid="$gid" --clear-groups)
elif [ -e build ] && [ -n "$(find build ! -writable -print -quit)" ]; then
  shown=$(realpath --relative-to="$start" build)
  echo "run.sh: $shown holds files you cannot write (left by a build as root?); take them back with:" >&2
  echo "    sudo chown -R $(id -un): $shown" >&2
  exit 1
fi
# A new build folder leaves the tests out, whose packages the run does not install;
# one that exists keeps its settings.
testing=()
[ -f build/CMakeCache.txt ] || testing=(-DBUILD_TESTING=OFF)
"${as_owner[@]}" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
"${as_owner[@]}" cmake --build build --target hearthreckoner >/dev/null
exec ./build/hearthreckoner "$@"
