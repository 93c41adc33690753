#!/usr/bin/env bash
# tools/test.sh fails a run whose tests leave a new file in the checkout outside the build
# folders and names it; what was there before the run, and the build folders, do not count.
# Its last line names the tests skipped and why.
set -u
SOURCE=${1:?usage: test_run_leaves_the_tree.sh SOURCE-DIR}
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/stand_ins.bash"
command -v git >/dev/null || { echo "skipped: git is not installed"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
checkout=$WORK/checkout
mkdir "$checkout"
cp -r "$SOURCE/tools" "$SOURCE/.gitignore" "$checkout/"
echo '{}' >"$checkout/package-lock.json"
git -C "$checkout" init -q && git -C "$checkout" add -A &&
  git -C "$checkout" -c user.name=t -c user.email=t@t commit -qm tree || fail "git"
touch "$checkout/notes.txt"
export HR_CALLS=$WORK/calls
stand_ins "$WORK/bin"
export PATH="$WORK/bin:$PATH"
skipped="Skipped 1 of 2 tests: Spooler.Jobs: no private CUPS server: a private cupsd needs root"

(cd "$checkout" && ./tools/test.sh) >"$WORK/out" 2>&1 || fail "a run that leaves nothing: $(cat "$WORK/out")"
[ "$(tail -n 1 "$WORK/out")" = "$skipped" ] || fail "last line: $(tail -n 1 "$WORK/out")"

(cd "$checkout" && HR_CTEST_LEAVES=tests/e2e/__pycache__/lib.pyc ./tools/test.sh) >"$WORK/out" 2>&1 &&
  fail "a run that leaves a file passed"
grep -qx "test.sh: the tests left files in the source tree: tests/e2e/__pycache__/lib.pyc" "$WORK/out" ||
  fail "a run that leaves a file said: $(cat "$WORK/out")"
[ "$(tail -n 1 "$WORK/out")" = "$skipped" ] || fail "last line: $(tail -n 1 "$WORK/out")"
echo ok
