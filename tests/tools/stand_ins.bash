# Stand-ins for the build tools the set-up scripts call, so that a test can run a script
# whole in a scratch checkout in a moment: stand_ins DIR writes them into DIR.
# - cmake, ctest and npm each append "NAME UID FIRST-ARGUMENT" to $HR_CALLS and leave the
#   files the real one leaves (the cache, ninja's files and a program that says it ran;
#   ctest's log, its results with one test skipped for a reason, and $HR_CTEST_LEAVES if set;
#   npm's record of the packages it put in);
# - dpkg-query says every package is installed.
stand_ins() {
  local dir=$1
  mkdir -p "$dir"
  cat >"$dir/cmake" <<'STAND_IN'
#!/bin/sh
echo "cmake $(id -u) $1" >>"$HR_CALLS"
case $1 in
  -S) mkdir -p "$4" && touch "$4/CMakeCache.txt" ;;
  --build) touch "$2/build.ninja" "$2/.ninja_log"
    printf '#!/bin/sh\necho "the program ran"\n' >"$2/hearthreckoner" && chmod +x "$2/hearthreckoner" ;;
esac
STAND_IN
  cat >"$dir/ctest" <<'STAND_IN'
#!/bin/sh
echo "ctest $(id -u)" >>"$HR_CALLS"
mkdir -p build/Testing/Temporary && echo ran >build/Testing/Temporary/LastTest.log
[ -z "${HR_CTEST_LEAVES:-}" ] || { mkdir -p "$(dirname "$HR_CTEST_LEAVES")" && touch "$HR_CTEST_LEAVES"; }
while [ $# -gt 0 ]; do [ "$1" = --output-junit ] && results=$2; shift; done
cat >"$results" <<'RESULTS'
<testsuite><testcase name="Spooler.Jobs" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
<system-out>spooler_test.cpp:9: Skipped
no private CUPS server: a private cupsd needs root
</system-out></testcase><testcase name="e2e_menu" status="run"/></testsuite>
RESULTS
STAND_IN
  cat >"$dir/npm" <<'STAND_IN'
#!/bin/sh
echo "npm $(id -u)" >>"$HR_CALLS"
mkdir -p node_modules && touch node_modules/.package-lock.json
STAND_IN
  printf '#!/bin/sh\nprintf "install ok installed"\n' >"$dir/dpkg-query"
  chmod +x "$dir"/cmake "$dir"/ctest "$dir"/npm "$dir"/dpkg-query
}
