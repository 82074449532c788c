#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need; quiet when all are there.
set -euo pipefail

build_packages=(cmake g++ make pkg-config zlib1g-dev libfreetype-dev libsqlite3-dev libpng-dev
  libx11-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core)
test_packages=(xfonts-utils pcf2bdf ncompress xfonts-base xfonts-75dpi xfonts-100dpi clang hyperfine
  libclang-rt-14-dev xvfb xdotool openbox x11-xkb-utils x11-utils libxdamage-dev libxtst-dev
  man-db desktop-file-utils fontforge)

wanted=("${build_packages[@]}")
if [ "${1:-}" != "--build-only" ]; then wanted+=("${test_packages[@]}"); fi

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
