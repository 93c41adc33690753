#!/usr/bin/env bash
# A user without the packages is told the exact command to type, as root, from where they
# stand, whichever script they started and however they named it: through sudo where it is
# installed, else through su.
set -u
SOURCE=${1:?usage: missing_packages.sh SOURCE-DIR}
fail() { echo "FAIL: $*"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The scripts are run from a copy, so that nothing they make lands in the tree; its folder's
# name has a blank and a quote, which the command told must carry through the user's shell.
tree="$WORK/it's a checkout"
mkdir -p "$tree"
cp -r "$SOURCE/tools" "$tree/"
# Every package missing and the user not root; apt-get refuses, should it be reached.
mkdir "$WORK/bin" "$WORK/sudo" "$WORK/no-sudo"
printf '#!/bin/sh\nexit 1\n' >"$WORK/bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get reached" >&2\nexit 100\n' >"$WORK/bin/apt-get"
printf '#!/bin/sh\n[ "$1" = -u ] && { echo 1000; exit 0; }\nexec /usr/bin/id "$@"\n' >"$WORK/bin/id"
printf '#!/bin/sh\necho "sudo reached" >&2\nexit 1\n' >"$WORK/sudo/sudo"
chmod +x "$WORK"/bin/* "$WORK/sudo/sudo"
# A machine without sudo: the commands of PATH but that one.
IFS=: read -ra dirs <<<"$PATH"
for d in "${dirs[@]}"; do
  for f in "$d"/*; do
    [ "${f##*/}" = sudo ] || [ -e "$WORK/no-sudo/${f##*/}" ] || ln -s "$f" "$WORK/no-sudo/"
  done
done
with_sudo="$WORK/bin:$WORK/sudo:$PATH"
without_sudo="$WORK/bin:$WORK/no-sudo"

# The words of a command line as the user's shell reads them.
words() { eval "printf '%s\n' $1"; }

# One case a line: the folder the user is in | what they type | the command to run as root
# (both as typed into the shell).
quoted=$(printf %q "$tree")
cases=(
  ".|./tools/run.sh|./tools/install-deps.sh run"
  ".|tools/run.sh|tools/install-deps.sh run"
  "tools|./run.sh|./install-deps.sh run"
  "tools|$quoted/tools/run.sh|$quoted/tools/install-deps.sh run"
  ".|./tools/test.sh|./tools/install-deps.sh test"
  ".|./tools/install-deps.sh web|./tools/install-deps.sh web"
  ".|./tools/web.sh --build|./tools/install-deps.sh web"
  "tools|./web.sh|./install-deps.sh web"
)
for case in "${cases[@]}"; do
  IFS='|' read -r folder typed command <<<"$case"
  mapfile -t argv < <(words "$typed")
  mapfile -t want < <(words "$command")
  for path in "$with_sudo" "$without_sudo"; do
    (cd "$tree/$folder" && PATH=$path "${argv[@]}") >"$WORK/out" 2>"$WORK/err"
    rc=$?
    [ "$rc" = 1 ] || fail "$typed in $folder: exit $rc: $(cat "$WORK/err")"
    grep -q '^missing packages: cmake ninja-build ' "$WORK/err" || fail "$typed: no list of packages: $(cat "$WORK/err")"
    told=$(tail -n 1 "$WORK/err")
    [ "${told:0:4}" = "    " ] || fail "$typed: told '$told'"
    # sudo SCRIPT USE, or su -c 'SCRIPT USE' whose one argument root's shell reads again.
    mapfile -t said < <(words "$told")
    if [ "$path" = "$with_sudo" ]; then
      [ "${said[0]}" = sudo ] && [ ${#said[@]} = 3 ] || fail "$typed with sudo: told '$told'"
      said=("${said[@]:1}")
    else
      [ "${said[0]} ${said[1]}" = "su -c" ] && [ ${#said[@]} = 3 ] || fail "$typed without sudo: told '$told'"
      mapfile -t said < <(words "${said[2]}")
    fi
    [ "${said[*]}" = "${want[*]}" ] && [ ${#said[@]} = 2 ] || fail "$typed in $folder: told '$told'"
    [ ! -s "$WORK/out" ] || fail "$typed: standard output '$(cat "$WORK/out")'"
  done
done
# The plain forms, word for word.
(cd "$tree" && PATH=$without_sudo ./tools/run.sh) 2>&1 | tail -n 1 | grep -qxF "    su -c './tools/install-deps.sh run'" ||
  fail "without sudo: not su -c './tools/install-deps.sh run'"
(cd "$tree" && PATH=$with_sudo ./tools/run.sh) 2>&1 | tail -n 1 | grep -qxF "    sudo ./tools/install-deps.sh run" ||
  fail "with sudo: not sudo ./tools/install-deps.sh run"
echo ok
