# as_root_command WORD...: the command a user types to run WORD... as root, quoted for
# their shell: through sudo where it is installed, else through su, which a Debian set up
# with a root password has in its place.
as_root_command() {
  local command
  command=$(printf '%q ' "$@")
  command=${command% }
  if command -v sudo >/dev/null; then
    printf 'sudo %s\n' "$command"
  else
    # su hands its one argument to root's shell: the command inside single quotes.
    printf "su -c '%s'\n" "${command//\'/\'\\\'\'}"
  fi
}
