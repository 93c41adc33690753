#!/usr/bin/env bash
# Writes each text file of a static site compressed beside it, for a server that sends a
# file's precompressed copy to a browser that takes it (nginx's gzip_static and
# brotli_static, or the like):
#   NAME.gz   gzip at its smallest: Debian's zopfli where installed, else gzip -9 -n
#   NAME.br   brotli at its highest quality (Debian's brotli)
#   tools/compress-site.sh DIR
# Text files are all but the formats compressed already (woff2, woff and the images'), found
# by their extension. Run again, it compresses only the files newer than their copies (a file
# written again with the same bytes keeps them) and removes each copy whose file is gone:
# every .gz and .br in DIR is taken for a copy. The copies carry their file's modification
# time, so that all the forms of a file say the same Last-Modified.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: tools/compress-site.sh DIR" >&2
  exit 2
fi
dir=$1
if ! command -v brotli >/dev/null; then
  echo "compress-site.sh: needs brotli (apt-get install brotli)" >&2
  exit 1
fi
if command -v zopfli >/dev/null; then
  export gzip_to='zopfli -c'
else
  export gzip_to='gzip -9 -n -c'
fi

# The copies whose file is gone, and what an interrupted run left.
find "$dir" -type f \( -name '*.gz' -o -name '*.br' \) -print0 | while IFS= read -r -d '' copy; do
  [ -e "${copy%.*}" ] || rm -f -- "$copy"
done
find "$dir" -type f -name '.*.compressing' -delete

# One file's copy (gz or br), unless it is up to date: written to a scratch name first, so that
# a run stopped midway leaves no cut copy that looks newer than its file.
copy() {
  local file=$1 kind=$2 copy=$1.$2
  local base=${file##*/}
  local part=${file%/*}/.$base.$kind.compressing
  if [ -e "$copy" ] && [ ! "$file" -nt "$copy" ]; then return 0; fi
  if [ -e "$copy" ] && { if [ "$kind" = gz ]; then gzip -dc -- "$copy"; else brotli -dc -- "$copy"; fi; } 2>/dev/null | cmp -s - "$file"; then
    touch -r "$file" -- "$copy"
    return 0
  fi
  if [ "$kind" = gz ]; then $gzip_to "$file" >"$part"; else brotli -q 11 -n -c -- "$file" >"$part"; fi
  touch -r "$file" -- "$part"
  mv -f -- "$part" "$copy"
}
export -f copy

# Both copies of every text file, as many at once as there are processors.
# shellcheck disable=SC2016  # $1 and $2 are the inner shell's
find "$dir" -type f ! -name '.*' \
  ! \( -name '*.gz' -o -name '*.br' -o -name '*.woff2' -o -name '*.woff' -o -name '*.png' -o -name '*.jpg' \
       -o -name '*.jpeg' -o -name '*.gif' -o -name '*.webp' -o -name '*.avif' \) -print0 |
  while IFS= read -r -d '' file; do printf '%s\0%s\0%s\0%s\0' "$file" gz "$file" br; done |
  xargs -0 -n 2 -P "$(nproc)" bash -c 'copy "$1" "$2"' copy
