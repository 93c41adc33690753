#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the package check need, when they are missing.
set -euo pipefail
# The spooler and PDF ports' libraries, a monospace font for the PDF files, the PDF
# printer driver and the PDF tools for their tests; clang for the fuzz targets; the
# package check's tools; nano and dialog for the benchmark's comparison; xterm on a
# virtual display for the window-size request.
packages=(cmake ninja-build g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev libcups2-dev cups tmux
  libcairo2-dev libfontconfig-dev libpaper-dev fonts-dejavu-core printer-driver-cups-pdf poppler-utils
  dpkg-dev file mandoc man-db desktop-file-utils clang libclang-rt-14-dev python3 nano dialog xterm xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run this script as root to install them)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
