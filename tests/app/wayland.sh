#!/usr/bin/env bash
# Brevallo as a native Wayland client: a headless Weston of the test's own, the program on Qt's wayland
# platform with a file to open; the window must map at its size and the file must open.
# Usage: tests/app/wayland.sh BUILD_DIR
set -euo pipefail
for tool in weston ffmpeg; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
plugin=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' -print -quit 2>/dev/null || true)
[[ -n "$plugin" ]] || { echo "skipped: qt6-wayland is not installed"; exit 77; }
build=$(realpath "${1:?build folder}")

work=$(mktemp -d)
trap 'kill "${app:-0}" "${compositor:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/home/Desktop"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
socket="brevallo-test-$$"
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=12" "$work/Tone.wav"

weston --backend=headless-backend.so --socket="$socket" --width=1280 --height=800 --idle-time=0 \
    >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 50); do [[ -S "$XDG_RUNTIME_DIR/$socket" ]] && break; sleep 0.1; done
[[ -S "$XDG_RUNTIME_DIR/$socket" ]] || { cat "$work/weston.log"; echo "weston did not start" >&2; exit 1; }

unset DISPLAY
WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    SDL_AUDIODRIVER=dummy "$build/bin/brevallo" --verbose "$work/Tone.wav" >"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 100); do
    grep -q "main window shown at" "$work/app.log" && grep -q "opened" "$work/app.log" && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
shown=$(grep -o "main window shown at [0-9]* x [0-9]* on [a-z-]*" "$work/app.log" || true)
echo "${shown:-no window shown}"
[[ "$shown" == *" on wayland"* ]] || { cat "$work/app.log"; echo "the window did not map on Wayland" >&2; exit 1; }
read -r width height < <(sed -E 's/.* at ([0-9]+) x ([0-9]+) .*/\1 \2/' <<<"$shown")
((width >= 640 && height >= 400)) || { echo "the window mapped at ${width}x${height}, under its size" >&2; exit 1; }
grep -q "opened .*Tone.wav" "$work/app.log" || { cat "$work/app.log"; echo "the file did not open" >&2; exit 1; }
echo "opened Tone.wav under Wayland"
