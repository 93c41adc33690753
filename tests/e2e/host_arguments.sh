#!/usr/bin/env bash
# What the program says outside a terminal and to its arguments.
set -u
BINARY=${1:?}
fail() { echo "FAIL: $*"; exit 1; }
"$BINARY" --help >/dev/null 2>&1 || fail "--help"
help=$("$BINARY" --help)
grep -qxF '  HEARTHRECKONER_PRINTER=file:PATH | device:PATH | cups | cups:QUEUE | pdf:DIR | none' <<<"$help" ||
  fail "--help: the printer's forms"
grep -qxF '  device:PATH  writes them to a printer device such as /dev/usb/lp0' <<<"$help" ||
  fail "--help: a form's meaning in its column"
"$BINARY" --version | grep -q '^hearthreckoner ' || fail "--version"
# The short forms do the same; other single letters stay unknown.
[ "$("$BINARY" -h)" = "$help" ] || fail "-h is not --help"
[ "$("$BINARY" -V)" = "$("$BINARY" --version)" ] || fail "-V is not --version"
for arg in -v -H -hV "-h -V"; do
  "$BINARY" $arg >/dev/null 2>&1; [ $? -eq 2 ] || fail "'$arg' should exit 2"
done
"$BINARY" --bogus >/dev/null 2>&1; [ $? -eq 2 ] || fail "unknown argument should exit 2"
# An output that takes nothing (a full disk, a closed descriptor) is a failure, said on stderr.
err="${TMPDIR:-/tmp}/hr-err-$$"
for arg in --help -h --version -V --check-printer; do
  HEARTHRECKONER_PRINTER=none "$BINARY" $arg >/dev/full 2>"$err"; rc=$?
  [ $rc -eq 1 ] && grep -q '^hearthreckoner: write error: ' "$err" || fail "$arg >/dev/full: exit $rc, '$(cat "$err")'"
  HEARTHRECKONER_PRINTER=none "$BINARY" $arg >&- 2>"$err"; rc=$?
  [ $rc -eq 1 ] && grep -q '^hearthreckoner: write error: ' "$err" || fail "$arg >&-: exit $rc, '$(cat "$err")'"
done
"$BINARY" </dev/null >/dev/null 2>"${TMPDIR:-/tmp}/hr-err-$$"; rc=$?
[ $rc -eq 1 ] || fail "without a terminal: exit $rc"
grep -q terminal "${TMPDIR:-/tmp}/hr-err-$$" || fail "without a terminal: no message"
HEARTHRECKONER_PRINTER=lpt1 "$BINARY" </dev/null >/dev/null 2>"${TMPDIR:-/tmp}/hr-err-$$"; rc=$?
[ $rc -eq 2 ] || fail "bad printer setting: exit $rc"
grep -q 'file:PATH' "${TMPDIR:-/tmp}/hr-err-$$" || fail "bad printer setting: no message naming the forms"
rm -f "${TMPDIR:-/tmp}/hr-err-$$"
echo ok
