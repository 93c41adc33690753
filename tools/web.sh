#!/usr/bin/env bash
# The web edition: builds build-web/site/ (static files only) and serves it on localhost.
#   ./tools/web.sh                # builds, then serves on http://127.0.0.1:8024/
#   ./tools/web.sh --port 9000    # another port
#   ./tools/web.sh --build        # only builds
# Any static web server can host build-web/site/.
set -euo pipefail
usage() { echo "usage: tools/web.sh [--build] [--port N]" >&2; exit 2; }
serve=yes
port=8024
while [ $# -gt 0 ]; do
  case "$1" in
    --build) serve=no ;;
    --port)
      [ $# -ge 2 ] && [[ $2 =~ ^[0-9]{1,5}$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] || usage
      port=$2
      shift ;;
    *) usage ;;
  esac
  shift
done

here=$(dirname "$0")
root=$(cd "$here/.." && pwd)
# The build's own output, npm's among it, goes to a log, shown only when a step fails.
mkdir -p "$root/build-web"
log=$root/build-web/build.log
: >"$log"
# Called by the path it was given, so that what it names is a command to type here.
"$here"/install-deps.sh web --log "$log"
cd "$root"
log=build-web/build.log
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    echo "web.sh: $1 failed (the log above is in $log)" >&2
    exit 1
  fi
}
# Debian's emscripten finds its JavaScript optimizer's parser there.
export NODE_PATH=/usr/share/nodejs
quietly emcmake cmake -S . -B build-web/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release
quietly cmake --build build-web/wasm

# The program's first screen, which the page shows while the program loads, from the program
# itself: a tool of the native build.
quietly cmake -S . -B build-web/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
quietly cmake --build build-web/native --target hearthreckoner-first-screen

site=build-web/site
mkdir -p "$site"
# What an earlier build kept that this one does not have.
rm -f "$site"/{bundle.js,bundle.css,page-start.js,xterm.js,xterm.css,hearthreckoner-page.js,hearthreckoner.js} \
  "$site"/{offline.js,pdf-writer.js,print-view.js,screen-print.js,screen-layout.js}
page=src/web/page
# The page as it starts: the program's first screen drawn into it by the page's own drawing.
quietly build-web/native/hearthreckoner-first-screen --output build-web/first-screen.json
quietly node tools/draw-first-screen.mjs $page/index.html build-web/first-screen.json "$site/index.html"
# Few files, so that a slow connection waits for few: the page's modules and the program's own
# script joined into one, in the order their imports give; the styles in another.
esbuild=node_modules/.bin/esbuild
quietly "$esbuild" $page/main.js --bundle --format=esm --minify --target=es2020 --legal-comments=none \
  --alias:hearthreckoner-program=./build-web/wasm/hearthreckoner.js --outfile="$site/main.js"
quietly "$esbuild" $page/page.css --minify --outfile="$site/page.css"
cp $page/favicon.svg $page/manifest.webmanifest $page/icon-192.png $page/icon-512.png \
  build-web/wasm/hearthreckoner.wasm "$site/"
# The screen's font and the saved PDFs' (TrueType, to embed): the monospace font's glyphs of
# code page 437, all the screen and the forms ever show (Debian's python3 has the font tools).
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
cp437=$(/usr/bin/python3 -c "print(','.join('U+%04X' % (0x2302 if c == 127 else ord(bytes([c]).decode('cp437'))) for c in range(32, 256)))")
if [ ! "$site/screen-mono.woff2" -nt "$font" ] || [ ! "$site/screen-mono.woff2" -nt tools/web.sh ]; then
  quietly /usr/bin/python3 -m fontTools.subset "$font" --output-file="$site/screen-mono.woff2" --flavor=woff2 --layout-features='' \
    --unicodes="$cp437"
fi
if [ ! "$site/print-mono.ttf" -nt "$font" ]; then
  quietly /usr/bin/python3 -m fontTools.subset "$font" --output-file="$site/print-mono.ttf" --layout-features='' --no-hinting \
    --unicodes="$cp437"
fi
# The release a tab names as the one it runs: all the page's files, the script that carries it as
# it was before it did.
release=$(cd "$site" && ls | grep -v -e '^service-worker\.js$' -e '\.gz$' -e '\.br$' | sort | xargs sha256sum | sha256sum | cut -c1-16)
sed -i "s/@RELEASE@/$release/" "$site/main.js"
# The service worker keeps the build's files under a name made of their hash, and checks
# each against its own.
kept=$(cd "$site" && ls | grep -v -e '^service-worker\.js$' -e '\.gz$' -e '\.br$' | sort)
hashes=$(cd "$site" && sha256sum $kept)
build=$(echo "$hashes" | sha256sum | cut -c1-16)
list=$(echo "$hashes" | awk '{printf "%s[\"%s\", \"%s\"]", (NR > 1 ? ", " : ""), $2, $1}')
sed -e "s/@BUILD@/$build/" -e "s/@RELEASE@/$release/" -e "s/@FILES@/$list/" src/web/page/service-worker.js >"$site/service-worker.js"
./tools/compress-site.sh "$site"  # each text file's .gz and .br beside it, for the server only

echo "The web edition is built in $site/ (static files, for any web server)."
if [ "$serve" = yes ]; then
  echo "HEARTHRECKONER on the web: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
  exec python3 -m http.server --directory "$site" --bind 127.0.0.1 "$port"
fi
