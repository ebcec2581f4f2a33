#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Corvanta needs.
# Does nothing when all of them are present; runs 'apt-get update' only when one is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-5compat-dev qt6-translations-l10n qt6-httpserver-dev
  libqt6opengl6-dev libgl-dev
  libquazip1-qt6-dev libgumbo-dev zlib1g-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk xvfb xauth xdotool
  # Faces of the metrics of the Windows fonts maps name (engine/CVFontTable.cpp):
  # Tahoma (Wine's), Arial/Times New Roman/Courier New, 宋体, 微软雅黑.
  fonts-dejavu-core fonts-wine fonts-liberation2 fonts-arphic-uming fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
