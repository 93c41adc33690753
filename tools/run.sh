#!/usr/bin/env bash
# Builds the program and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh run
# A new build folder leaves the tests out, whose packages the run does not install;
# one that exists keeps its settings.
testing=()
[ -f build/CMakeCache.txt ] || testing=(-DBUILD_TESTING=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
cmake --build build --target hearthreckoner >/dev/null
exec ./build/hearthreckoner "$@"
