#!/usr/bin/env bash
# Installs the Debian packages that are missing, for one of three uses:
#   tools/install-deps.sh run    building and running the program (tools/run.sh)
#   tools/install-deps.sh web    that and the web edition's toolchain (tools/web.sh)
#   tools/install-deps.sh test   all that and the tests, the fuzz targets, the package
#                                check and the benchmark (tools/test.sh, tools/fuzz.sh)
# With --log FILE after the use, npm's output goes to the end of FILE (tools/web.sh's log).
set -euo pipefail
use=${1:?usage: install-deps.sh run|web|test [--log FILE]}
npm_log=
if [ "${2:-}" = --log ]; then
  npm_log=${3:?usage: install-deps.sh run|web|test [--log FILE]}
fi
source "$(dirname "$0")/as-root.bash"
# The compiler and build tools, the terminfo library, the spooler and PDF ports'
# libraries, a monospace font for the PDF files, and what `cpack -G DEB` needs to
# find the package's dependencies (the README's Installing).
run=(cmake ninja-build g++ pkg-config libncurses-dev libcups2-dev libcairo2-dev libfontconfig-dev libpaper-dev
  fonts-dejavu-core dpkg-dev file)
# The web edition: emscripten and the parser its optimizer needs, node and npm for the
# page's packages (a node that brings its own npm needs no other), the font tools for
# the screen's font, chromium for the browser tests, zopfli and brotli for the site's
# precompressed copies (tools/compress-site.sh).
web=(emscripten node-acorn nodejs python3-fonttools python3-brotli chromium zopfli brotli)
command -v npm >/dev/null || web+=(npm)
# GoogleTest; the spooler, its PDF printer driver and the PDF tools for the port tests;
# tmux for the terminal tests; clang and its sanitizer runtime for the fuzz targets;
# the package check's other tools; python3 for the include check and the benchmark, nano
# and dialog for its comparison; xterm on a virtual display for the window-size request;
# firefox-esr and WebKitGTK's WebDriver (on that display) for the browser tests' other engines;
# nginx and its brotli_static module to serve the site as the hosting document says.
test=(libgtest-dev libgmock-dev cups printer-driver-cups-pdf poppler-utils tmux clang libclang-rt-14-dev
  lintian mandoc man-db desktop-file-utils python3 nano dialog xterm xvfb firefox-esr webkit2gtk-driver nginx
  libnginx-mod-http-brotli-static)
case $use in
  run) packages=("${run[@]}") ;;
  web) packages=("${run[@]}" "${web[@]}") ;;
  test) packages=("${run[@]}" "${web[@]}" "${test[@]}") ;;
  *) echo "usage: install-deps.sh run|web|test [--log FILE]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    # The command as this script was called, so that it can be typed where the caller stands.
    echo "missing packages: ${missing[*]}" >&2
    echo "install them as root with:" >&2
    echo "    $(as_root_command "$0" "$use")" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web page's packages and the browser tests' driver, as package-lock.json pins them.
[ "$use" = run ] && exit 0
cd "$(dirname "$0")/.."
if [ ! node_modules/.package-lock.json -nt package-lock.json ]; then
  if [ -z "$npm_log" ]; then
    npm ci --no-audit --no-fund --loglevel=error
  elif ! npm ci --no-audit --no-fund --loglevel=error >>"$npm_log" 2>&1; then
    cat "$npm_log" >&2
    echo "install-deps.sh: npm ci failed (the log above is in $npm_log)" >&2
    exit 1
  fi
fi
