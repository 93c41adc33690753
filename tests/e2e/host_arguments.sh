#!/usr/bin/env bash
# What the program says outside a terminal and to its arguments.
set -u
BINARY=${1:?}
fail() { echo "FAIL: $*"; exit 1; }
export HEARTHRECKONER_PRINTER=none
usage='Usage: hearthreckoner [-h | --help | -V | --version | --check-printer]'
help=$("$BINARY" --help) || fail "--help"
[ "$(head -n 1 <<<"$help")" = "$usage" ] || fail "--help: the usage line"
grep -qxF '  HEARTHRECKONER_PRINTER=file:PATH | device:PATH | cups | cups:QUEUE | pdf:DIR | none' <<<"$help" ||
  fail "--help: the printer's forms"
grep -qxF '  device:PATH  writes them to a printer device such as /dev/usb/lp0' <<<"$help" ||
  fail "--help: a form's meaning in its column"
version=$("$BINARY" --version) || fail "--version"
grep -qx 'hearthreckoner [0-9][0-9.]*' <<<"$version" || fail "--version printed '$version'"
declare -A output=([help]=$help [version]=$version [checked]='printer: no printer (unavailable)' [none]='')
asked_none='hearthreckoner: printer none: no printer was asked for'
no_terminal='hearthreckoner: standard input and output must be a terminal'

# The options as getopt_long takes them: bundled, abbreviated, ended by "--"; -h wins over the
# others, -V over --check-printer. A usage error is getopt's message, then the usage line.
# One case a line: the arguments | the status | standard output (as named above) | standard error's first line.
cases=(
  "-h|0|help|"
  "-V|0|version|"
  "--check-printer|1|checked|$asked_none"
  "-h -V|0|help|"
  "-V -h|0|help|"
  "-hV|0|help|"
  "--check-printer --help|0|help|"
  "-V --check-printer|0|version|"
  "-- -V -h|2|none|hearthreckoner: extra operand '-V'"
  "--he|0|help|"
  "--vers|0|version|"
  "--check|1|checked|$asked_none"
  "--|1|none|$no_terminal"
  "-v|2|none|hearthreckoner: invalid option -- 'v'"
  "-hx|2|none|hearthreckoner: invalid option -- 'x'"
  "--bogus|2|none|hearthreckoner: unrecognized option '--bogus'"
  "--bogus -h|2|none|hearthreckoner: unrecognized option '--bogus'"
  "--help=yes|2|none|hearthreckoner: option '--help' doesn't allow an argument"
  "--check-printer=cups|2|none|hearthreckoner: option '--check-printer' doesn't allow an argument"
  "-h menu|2|none|hearthreckoner: extra operand 'menu'"
  "-|2|none|hearthreckoner: extra operand '-'"
)
err="${TMPDIR:-/tmp}/hr-err-$$"
trap 'rm -f "$err"' EXIT
for case in "${cases[@]}"; do
  IFS='|' read -r args want_rc shown want_err <<<"$case"
  want_out=${output[$shown]}
  read -ra argv <<<"$args"
  out=$("$BINARY" "${argv[@]}" </dev/null 2>"$err"); rc=$?
  [ "$rc" = "$want_rc" ] || fail "'$args': exit $rc, not $want_rc"
  [ "$out" = "$want_out" ] || fail "'$args': standard output '$out'"
  [ "$(head -n 1 "$err")" = "$want_err" ] || fail "'$args': standard error '$(cat "$err")'"
  if [ "$rc" = 2 ]; then
    [ "$(wc -l <"$err")" = 2 ] && [ "$(tail -n 1 "$err")" = "$usage" ] ||
      fail "'$args': no usage line after the message: '$(cat "$err")'"
  fi
done
# An output that takes nothing (a full disk, a closed descriptor) is a failure, said on stderr.
for arg in --help -h --version -V --check-printer; do
  "$BINARY" $arg >/dev/full 2>"$err"; rc=$?
  [ $rc -eq 1 ] && grep -q '^hearthreckoner: write error: ' "$err" || fail "$arg >/dev/full: exit $rc, '$(cat "$err")'"
  "$BINARY" $arg >&- 2>"$err"; rc=$?
  [ $rc -eq 1 ] && grep -q '^hearthreckoner: write error: ' "$err" || fail "$arg >&-: exit $rc, '$(cat "$err")'"
done
"$BINARY" </dev/null >/dev/null 2>"$err"; rc=$?
[ $rc -eq 1 ] || fail "without a terminal: exit $rc"
[ "$(cat "$err")" = "$no_terminal" ] || fail "without a terminal: '$(cat "$err")'"
HEARTHRECKONER_PRINTER=lpt1 "$BINARY" </dev/null >/dev/null 2>"$err"; rc=$?
[ $rc -eq 2 ] || fail "bad printer setting: exit $rc"
grep -q 'file:PATH' "$err" || fail "bad printer setting: no message naming the forms"
# The help's word on --check-printer names each status it gives: ready, unavailable, not understood.
check_help=$(sed -n '/^  --check-printer/,/^$/p' <<<"$help")
for case in "pdf:${TMPDIR:-/tmp}|0" "none|1" "lpt1|2"; do
  IFS='|' read -r setting want_rc <<<"$case"
  HEARTHRECKONER_PRINTER=$setting "$BINARY" --check-printer >/dev/null 2>&1; rc=$?
  [ "$rc" = "$want_rc" ] || fail "--check-printer with $setting: exit $rc, not $want_rc"
  grep -qw "$want_rc" <<<"$check_help" || fail "--help does not name status $want_rc of --check-printer: $check_help"
done
echo ok
