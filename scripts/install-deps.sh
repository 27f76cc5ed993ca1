#!/usr/bin/env bash
# Installs the Debian packages Brevallo needs, and only those that are missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
    libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libavfilter-dev libsdl2-dev
    libimobiledevice-dev libusbmuxd-dev libplist-dev libssl-dev
    usbmuxd libimobiledevice-utils libplist-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    ffmpeg xvfb xauth xdotool openbox imagemagick fonts-dejavu-core time python3
    appstream dpkg-dev file desktop-file-utils libxml2-utils
    libaubio-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n qt6-wayland weston at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
