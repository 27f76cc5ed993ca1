#!/usr/bin/env bash
# A file dropped on the window under Wayland opens. Weston's headless backend has no input a test can drive
# (its seat is fed only by Weston's own test plugin, which Debian doesn't ship, and a Wayland client can't
# make another's input), so this Weston runs on its X11 backend inside a virtual X screen, where xdotool's
# pointer becomes Weston's: a press in the drag source's corner, a move to the output's centre (always
# inside Brevallo's window, wherever the shell placed it) and a release there.
# Usage: tests/app/wayland_drop.sh BUILD_DIR DRAG_SOURCE
set -euo pipefail
for tool in weston xvfb-run xdotool ffmpeg; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
backend=$(find /usr/lib -name x11-backend.so -path '*weston*' -print -quit 2>/dev/null || true)
[[ -n "$backend" ]] || { echo "skipped: Weston's X11 backend is not installed"; exit 77; }
plugin=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' -print -quit 2>/dev/null || true)
[[ -n "$plugin" ]] || { echo "skipped: qt6-wayland is not installed"; exit 77; }
build=$(realpath "${1:?build folder}")
source_tool=$(realpath "${2:?drag source}")
# Always a virtual screen of our own, never the desktop the tests were started from.
if [[ -z "${BREVALLO_DROP_SCREEN:-}" ]]; then
    exec env BREVALLO_DROP_SCREEN=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$source_tool"
fi

work=$(mktemp -d)
trap 'kill "${app:-0}" "${dragger:-0}" "${compositor:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/home/Desktop"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
socket="brevallo-drop-$$"
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=12" "$work/Dropped.wav"
# No panel, so a window as large as the output is placed at its corner.
printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n' >"$work/weston.ini"

weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --socket="$socket" --width=1280 \
    --height=800 >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 50); do [[ -S "$XDG_RUNTIME_DIR/$socket" ]] && break; sleep 0.1; done
[[ -S "$XDG_RUNTIME_DIR/$socket" ]] || { cat "$work/weston.log"; echo "weston did not start" >&2; exit 1; }

wait_for() { # FILE TEXT: up to ten seconds
    for _ in $(seq 100); do grep -q "$2" "$1" && return 0; sleep 0.1; done
    cat "$1"
    echo "no \"$2\" in $(basename "$1")" >&2
    exit 1
}
on_wayland() { env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"; }

on_wayland HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy "$build/bin/brevallo" --verbose \
    >"$work/app.log" 2>&1 &
app=$!
wait_for "$work/app.log" "main window shown at"
read -r width height < <(grep -o "main window shown at [0-9]* x [0-9]*" "$work/app.log" | awk '{ print $5, $7 }')
((width >= 640 && height >= 400)) || { echo "the window is ${width}x${height}: the centre may miss it" >&2; exit 1; }
if grep -q "opened " "$work/app.log"; then echo "a file was open before the drop" >&2; exit 1; fi

on_wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 "$source_tool" "$work/Dropped.wav" 1280 800 >"$work/source.log" 2>&1 &
dragger=$!
wait_for "$work/source.log" "source shown"
sleep 0.5 # the source's first frame, so the compositor knows its corner
xdotool mousemove 30 30
xdotool mousedown 1
for point in "60 60" "200 200" "400 300" "600 390" "640 400"; do
    xdotool mousemove $point
    sleep 0.1
done
xdotool mouseup 1
wait_for "$work/source.log" "drag ended"
wait_for "$work/app.log" "opened .*Dropped.wav"
grep -q "drag ended: copied" "$work/source.log" || { cat "$work/source.log"; echo "the drop was refused" >&2; exit 1; }
echo "Dropped.wav dropped on the window under Wayland and opened"
