#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need, when missing.
# "scripts/deps.sh headless" installs instead what scripts/run needs to show the app on a
# machine without a display: a virtual X server and a VNC server for it.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-svg-dev
    qt6-charts-dev
    qt6-declarative-dev
    qt6-multimedia-dev qt6-webengine-dev qt6-httpserver-dev qt6-websockets-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    libxkbcommon-dev libgl-dev
    libzxing-dev libzbar-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    postgresql
    fonts-noto-cjk
    qt6-translations-l10n
)
if [ "${1:-}" = "headless" ]; then
    packages=(xvfb x11vnc)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
