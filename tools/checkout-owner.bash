# The checkout's owner builds in it. Run by root (through sudo or su, say) in another user's
# checkout, a set-up script makes its build as that user and hands back whatever root left
# in it, so that the owner's own next run can write there. Sourced from the checkout's root;
# sets as_owner, the prefix that runs a command as the owner (empty where that is who runs).
source "$(dirname "${BASH_SOURCE[0]}")/as-root.bash"
owner_uid=$(stat -c %u .)
owner_gid=$(stat -c %g .)
as_owner=()
if [ "$(id -u)" -eq 0 ] && [ "$owner_uid" -ne 0 ]; then
  as_owner=(setpriv --reuid="$owner_uid" --regid="$owner_gid" --clear-groups)
  # In the owner's home too, not root's, which the owner cannot read.
  owner_home=$(getent passwd "$owner_uid" | cut -d: -f6) || true
  [ -z "$owner_home" ] || as_owner+=(env HOME="$owner_home")
fi

# hand_back FOLDER...: what root made there is the owner's again.
hand_back() {
  [ ${#as_owner[@]} -ne 0 ] || return 0
  local folder
  for folder in "$@"; do
    [ ! -e "$folder" ] || chown -R -h "$owner_uid:$owner_gid" "$folder"
  done
}

# writable_or_told SCRIPT FOLDER START: for a user who is not root, whether FOLDER holds only
# files they can write; if not, says how to take them back (as a path from START, where the
# user stands) and fails. The list of an installation as root is left out: no build writes it,
# and the next installation replaces it.
writable_or_told() {
  local script=$1 folder=$2 start=$3 shown
  [ "$(id -u)" -ne 0 ] && [ -e "$folder" ] || return 0
  [ -n "$(find "$folder" ! -writable ! -path "$folder/install_manifest.txt" -print -quit)" ] || return 0
  shown=$(realpath --relative-to="$start" "$folder")
  echo "$script: $shown holds files you cannot write (left by a build as root?); take them back with:" >&2
  echo "    $(as_root_command chown -R "$(id -un):" "$shown")" >&2
  return 1
}
