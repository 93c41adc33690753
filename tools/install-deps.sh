#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the package check need, when they are missing.
set -euo pipefail
# The spooler and PDF ports' libraries, a monospace font for the PDF files, the PDF
# printer driver and the PDF tools for their tests; clang for the fuzz targets; the
# package check's tools; nano and dialog for the benchmark's comparison.
packages=(cmake ninja-build g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev libcups2-dev cups tmux
  libcairo2-dev libfontconfig-dev libpaper-dev fonts-dejavu-core printer-driver-cups-pdf poppler-utils
  dpkg-dev file mandoc man-db desktop-file-utils clang libclang-rt-14-dev python3 nano dialog)
# The web edition: emscripten and the parser its optimizer needs, node and npm for the
# page's packages (a node that brings its own npm needs no other), the font tools for
# the screen's font, chromium for the browser tests.
packages+=(emscripten node-acorn nodejs python3-fonttools python3-brotli chromium)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run this script as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web page's packages and the browser tests' driver, as package-lock.json pins them.
cd "$(dirname "$0")/.."
if [ ! node_modules/.package-lock.json -nt package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
