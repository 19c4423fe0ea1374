#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Divuzez.
# Does nothing when they are all present; safe to run again.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config lld clang-format-14
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-pdf-dev qt6-webengine-dev libgl-dev
    nlohmann-json3-dev libspdlog-dev libfmt-dev libbenchmark-dev libqpdf-dev libdxflib-dev
    xvfb xauth fonts-dejavu-core poppler-utils
    desktop-file-utils appstream groff-base dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
