#!/usr/bin/env bash
# Brevallo as a screen reader meets it: the running program on a virtual screen with an accessibility bus,
# walked over AT-SPI by accessibility_tree.py, which sets a clip and presses Generate.
# Usage: tests/app/accessibility.sh BUILD_DIR   (runs itself under xvfb-run and a session bus)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
launcher=/usr/libexec/at-spi-bus-launcher
for tool in xvfb-run dbus-run-session ffmpeg ffprobe "$launcher"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (at-spi2-core, dbus, xvfb)"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }
build=$(realpath "${1:?build folder}")
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build"
fi
if [[ -z "${BREVALLO_A11Y_BUS:-}" ]]; then
    BREVALLO_A11Y_BUS=1 exec dbus-run-session -- "$0" "$build"
fi

work=$(mktemp -d)
trap 'kill "${app:-0}" "${bus:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home/Desktop" "$work/phone/iTunes_Control/iTunes"
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=20" -ac 2 "$work/Tone.wav"

"$launcher" --launch-immediately >/dev/null 2>&1 &
bus=$!
sleep 0.5
HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/bin/brevallo" --simulated-phone "$work/phone" "$work/Tone.wav" &
app=$!
/usr/bin/python3 "$here/accessibility_tree.py" "$work/home/Desktop" 2.0 7.5
