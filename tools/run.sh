#!/usr/bin/env bash
# Builds the program and starts it in this terminal.
set -euo pipefail
# Called by the path it was given, so that what it names is a command to type here.
"$(dirname "$0")"/install-deps.sh run
start=$PWD
cd "$(dirname "$0")/.."
# Run by root in another user's checkout, the build is made as that user (tools/checkout-owner.bash).
source tools/checkout-owner.bash
hand_back build
writable_or_told run.sh build "$start" || exit 1
# A new build folder leaves the tests out, whose packages the run does not install;
# one that exists keeps its settings.
testing=()
[ -f build/CMakeCache.txt ] || testing=(-DBUILD_TESTING=OFF)
"${as_owner[@]}" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
# The program, its printer modules and its manual page: all that `cmake --install build`
# installs, so that it works on this build too.
"${as_owner[@]}" cmake --build build --target hearthreckoner hearthreckoner-cups hearthreckoner-pdf manual_page >/dev/null
exec ./build/hearthreckoner "$@"
