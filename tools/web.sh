#!/usr/bin/env bash
# The web edition: builds build-web/site/ (static files only) and serves it on localhost.
#   ./tools/web.sh                # builds, then serves on http://127.0.0.1:8024/
#   ./tools/web.sh --port 9000    # another port
#   ./tools/web.sh --build        # only builds
# Any static web server can host build-web/site/.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=yes
port=8024
while [ $# -gt 0 ]; do
  case "$1" in
    --build) serve=no ;;
    --port) port="$2"; shift ;;
    *) echo "usage: tools/web.sh [--build] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

./tools/install-deps.sh web
# The build's own output goes to a log, shown only when a step fails.
mkdir -p build-web
log=build-web/build.log
: >"$log"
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

site=build-web/site
mkdir -p "$site"
cp src/web/page/index.html src/web/page/page.css src/web/page/hearthreckoner-page.js src/web/page/favicon.svg \
  src/web/page/print-view.js src/web/page/screen-print.js src/web/page/pdf-writer.js src/web/page/offline.js \
  src/web/page/manifest.webmanifest src/web/page/icon-192.png src/web/page/icon-512.png "$site/"
cp build-web/wasm/hearthreckoner.js build-web/wasm/hearthreckoner.wasm "$site/"
cp node_modules/@xterm/xterm/lib/xterm.js node_modules/@xterm/xterm/css/xterm.css "$site/"
# The screen's font: the monospace font's glyphs of code page 437 and little more (Debian's
# python3 has the font tools).
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
if [ ! "$site/screen-mono.woff2" -nt "$font" ]; then
  quietly /usr/bin/python3 -m fontTools.subset "$font" --output-file="$site/screen-mono.woff2" --flavor=woff2 --layout-features='' \
    --unicodes='U+0020-007E,U+00A0-00FF,U+0192,U+0391-03C9,U+2000-206F,U+2190-21FF,U+2200-22FF,U+2300-23FF,U+2500-25FF,U+2600-266F'
fi
# The saved PDFs' font: the same font's glyphs of code page 437 alone, as TrueType to embed.
if [ ! "$site/print-mono.ttf" -nt "$font" ]; then
  cp437=$(/usr/bin/python3 -c "print(','.join('U+%04X' % (0x2302 if c == 127 else ord(bytes([c]).decode('cp437'))) for c in range(32, 256)))")
  quietly /usr/bin/python3 -m fontTools.subset "$font" --output-file="$site/print-mono.ttf" --layout-features='' --no-hinting \
    --unicodes="$cp437"
fi
# The service worker keeps the build's files under a name made of their hash.
kept=$(cd "$site" && ls | grep -v '^service-worker\.js$' | sort)
build=$(cd "$site" && cat $kept | sha256sum | cut -c1-16)
sed -e "s/@BUILD@/$build/" -e "s/@FILES@/$(printf '"%s", ' $kept | sed 's/, $//')/" src/web/page/service-worker.js >"$site/service-worker.js"

echo "The web edition is built in $site/ (static files, for any web server)."
if [ "$serve" = yes ]; then
  echo "HEARTHRECKONER on the web: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
  exec python3 -m http.server --directory "$site" --bind 127.0.0.1 "$port"
fi
