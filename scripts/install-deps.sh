#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent; run as root or with sudo available.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev libomp-dev
  # libraries of the program
  qt6-base-dev libgl-dev libusb-1.0-0-dev libzip-dev zlib1g-dev
  nlohmann-json3-dev libcli11-dev libfreetype-dev libpng-dev
  # Qt's own texts (standard buttons, file dialogs) in Chinese
  qt6-translations-l10n
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev libpolyclipping-dev hp2xx
  # font sources of the stroke font generator
  hershey-fonts-data fonts-arphic-ukai
  # running the program without a display (tests, screenshots)
  xvfb xauth python3
  # the Debian package and its desktop files (cpack, dpkg-shlibdeps, validators)
  dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
