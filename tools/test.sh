#!/usr/bin/env bash
# Builds everything and runs every test (unit tests and the terminal tests in tmux).
#   ./tools/test.sh              # the usual build, in build/
#   ./tools/test.sh --sanitize   # the same suite built by clang with AddressSanitizer and UBSan, in build-sanitize/
# Either build fails at a compiler warning, so that GCC and clang both keep the code clean.
set -euo pipefail
here=$(dirname "$0")
root=$(cd "$here/.." && pwd)
dir=build
options=(-DHEARTHRECKONER_WERROR=ON)
if [ "${1:-}" = --sanitize ]; then
  dir=build-sanitize
  options+=(-DHEARTHRECKONER_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++)
  # Any report ends the run with a failure; leaks count too.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # The known leaks of system libraries are kept quiet: what the program says on standard error is tested.
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0}
fi
# Called by the path it was given, so that what it names is a command to type here.
"$here"/install-deps.sh test
cd "$root"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "${options[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
