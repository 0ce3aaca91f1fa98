#!/usr/bin/env bash
# The one list of system packages Brenvale needs to build, run and test.
# Installs only what is missing, so a prepared machine does no network work.
set -euo pipefail

PACKAGES=(
  build-essential
  cmake
  ninja-build
  ccache
  pkg-config
  qt6-base-dev
  qt6-svg-dev
  qt6-translations-l10n
  libgl-dev
  libagg-dev
  libjpeg62-turbo-dev
  libgif-dev
  libcurl4-openssl-dev
  libsodium-dev
  fonts-liberation
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  xvfb
  xauth
  openbox
  xdotool
  x11-utils
  clang
  libclang-rt-14-dev
  gerbv
  hp2xx
  imagemagick
  poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
