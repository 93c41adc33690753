#!/usr/bin/env bash
# Builds everything and runs every test (unit tests and the terminal tests in tmux).
#   ./tools/test.sh              # the usual build, in build/
#   ./tools/test.sh --sanitize   # the same suite built by clang with AddressSanitizer and UBSan, in build-sanitize/
# Either build fails at a compiler warning, so that GCC and clang both keep the code clean.
set -euo pipefail
here=$(dirname "$0")
start=$PWD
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
cd "$root"
# Run by root in another user's checkout, the build is the owner's, as with run.sh; the tests
# run as root, who started them, and what they leave in the checkout (the build, the web
# edition's, the page's packages) is handed back however the run ends.
source tools/checkout-owner.bash
writable_or_told test.sh "$dir" "$start" || exit 1
trap 'hand_back "$dir" build-web node_modules' EXIT
hand_back "$dir"
# Called by the path it was given, so that what it names is a command to type here.
(cd "$start" && "$here"/install-deps.sh test)
"${as_owner[@]}" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "${options[@]}" >/dev/null
"${as_owner[@]}" cmake --build "$dir"
# The tests write into the build folders only: a file they leave in the tree fails the run.
untracked() { "${as_owner[@]}" git status --porcelain --untracked-files=all 2>/dev/null | grep '^??' | sort || true; }
before=$(untracked)
# The run ends with a line that names the tests skipped and why (tests/README.md lists
# those that need root or some feature of the machine).
results=$root/$dir/Testing/results.xml
rm -f "$results"
status=0
ctest --test-dir "$dir" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --output-junit "$results" || status=$?
left=$(comm -13 <(echo "$before") <(untracked) | cut -c4-)
if [ -n "$left" ]; then
  echo "test.sh: the tests left files in the source tree:" $left >&2
  status=1
fi
[ ! -f "$results" ] || python3 tools/skipped-tests.py "$results"
exit "$status"
