#!/usr/bin/env bash
# One walk through the running app on a virtual screen under a window manager (openbox), driven by real X
# input events: open a file, type a clip, preview, generate onto the simulated phone, open the ringtone
# manager and the About box, close. The open dialog, the alert and the About box must be dark like the skin.
# Usage: tests/app/walkthrough.sh BUILD_DIR [SHOTS_DIR]   (runs itself under xvfb-run when no display is set)
set -euo pipefail
for tool in xvfb-run xdotool import ffmpeg ffprobe; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
build=$(realpath "${1:?build folder}")
shots=$(realpath -m "${2:-$build/walkthrough}")
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$shots"
fi

work=$(mktemp -d)
trap 'kill "${app:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
rm -f "$shots"/*.png
mkdir -p "$shots" "$work/home/Desktop" "$work/phone/iTunes_Control/iTunes"
# A minute of tone that swells and fades every six seconds, so the waveform has a shape to show.
ffmpeg -v error -f lavfi -i "aevalsrc='0.8*sin(2*PI*523*t)*(0.15+0.85*abs(sin(PI*t/6)))':s=44100:d=60" -ac 2 \
    "$work/Melody.wav"

shot() { import -window root "$shots/$1.png"; }
# True when most of the window is dark: the skin's look, not the light default.
dark_window() {
    import -window "$1" "$shots/$2.png"
    local share
    share=$(convert "$shots/$2.png" -colorspace Gray -threshold 35% -format '%[fx:1-mean]' info:)
    awk -v s="$share" 'BEGIN { exit !(s > 0.7) }' || { echo "$2 is not dark (dark share $share)" >&2; exit 1; }
}
wait_window() {
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n "$id" ]] && { echo "$id"; return; }
        sleep 0.2
    done
    echo "no window '$1'" >&2
    exit 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }

if command -v openbox >/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    sleep 0.5
else
    echo "note: no openbox; the window manager checks are skipped"
fi
trap 'kill "${app:-0}" "${wm:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT

HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$build/bin/brevallo" --simulated-phone "$work/phone" &
app=$!
main=$(wait_window '^Brevallo$')
sleep 1
shot 1-start

# The window resizes, never below the size it opens at, which the clicks below are measured at.
if [[ -n "${wm:-}" ]]; then
    opened=$(xdotool getwindowgeometry "$main" | awk '/Geometry/ { print $2 }')
    if command -v xprop >/dev/null; then
        hints=$(xprop -id "$main" WM_NORMAL_HINTS)
        grep -q "minimum size: ${opened/x/ by }" <<<"$hints" || { echo "size hints: $hints (opened $opened)" >&2; exit 1; }
    fi
    xdotool windowsize "$main" 1000 600
    sleep 0.5
    geometry=$(xdotool getwindowgeometry "$main")
    grep -q "Geometry: 1000x600" <<<"$geometry" || { echo "not resized by the window manager: $geometry" >&2; exit 1; }
    shot 1-resized
    xdotool windowsize "$main" 100 100
    sleep 0.5
    geometry=$(xdotool getwindowgeometry "$main")
    grep -q "Geometry: $opened" <<<"$geometry" || { echo "shrunk below its smallest: $geometry" >&2; exit 1; }
fi

click "$main" 256 31                       # the File menu, dark like the rest
shot 1-file-menu
read -r x y < <(xdotool getwindowgeometry "$main" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }')
menu=$(convert "$shots/1-file-menu.png" -crop "160x80+$((x + 232))+$((y + 46))" -colorspace Gray -format '%[fx:mean]' info:)
awk -v m="$menu" 'BEGIN { exit !(m < 0.35) }' || { echo "the File menu is not dark (mean $menu)" >&2; exit 1; }
xdotool key Escape
sleep 0.3

click "$main" 590 75                       # Open...
sleep 1.5
dark_window "$(xdotool getactivewindow)" 2-open-dialog
xdotool type --delay 10 "$work/Melody.wav"
xdotool key Return
sleep 1
click "$main" 105 313                      # start field: 00:00:05
xdotool key Home && xdotool type --delay 30 "000005" && xdotool key Return
click "$main" 252 313                      # end field: 00:00:25
xdotool key Home && xdotool type --delay 30 "000025" && xdotool key Return
click "$main" 195 352                      # Play clip
sleep 3
shot 2-previewing                          # waveform, playhead, clip and file lengths
click "$main" 120 352                      # Pause
click "$main" 252 313                      # end field: 00:00:50, a 45-second clip for the phone
xdotool key Home && xdotool type --delay 30 "000050" && xdotool key Return
sleep 0.5
shot 3-over-forty-seconds                  # its length in the warning colour
click "$main" 252 313                      # end field back to 00:00:25
xdotool key Home && xdotool type --delay 30 "000025" && xdotool key Return
sleep 0.6

click "$main" 551 455                      # Generate
alert=$(wait_window '^Information$')
sleep 0.5
shot 4-finished
dark_window "$alert" 4-alert
xdotool key Return
sleep 0.5

test -s "$work/home/Desktop/Melody.m4a" || { echo "no ringtone in the output folder" >&2; exit 1; }
cmp "$work/home/Desktop/Melody.m4a" "$work/phone/iTunes_Control/Ringtones/Melody.m4r" \
    || { echo "the phone holds other bytes" >&2; exit 1; }
ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/home/Desktop/Melody.m4a"

click "$main" 333 408                      # Ringtones on iPhone...
manager=$(wait_window 'Ringtones on iPhone')
sleep 0.5
click "$manager" 100 86                    # first row: its name fills the field
shot 5-manager
click "$manager" 149 249                   # rename it
xdotool key ctrl+a && xdotool type --delay 20 "Morning"
click "$manager" 283 249
shot 6-renamed
grep -q "<string>Morning</string>" "$work/phone/iTunes_Control/iTunes/Ringtones.plist" \
    || { echo "the phone's index doesn't hold the new name" >&2; exit 1; }
click "$manager" 366 301                   # Close
sleep 0.5

click "$main" 504 31                       # About
about=$(wait_window '^About$')
sleep 0.5
shot 7-about
dark_window "$about" 7-about-box
xdotool windowactivate --sync "$about" key alt+F4
sleep 0.5
click "$main" 618 31                       # close button: the app ends
for _ in $(seq 25); do kill -0 "$app" 2>/dev/null || break; sleep 0.2; done
kill -0 "$app" 2>/dev/null && { echo "the app did not end" >&2; exit 1; }

# Twice the density: the window is twice as large and its skin comes from the sharp images.
HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 \
    "$build/bin/brevallo" --simulated-phone "$work/phone" "$work/Melody.wav" &
app=$!
main=$(wait_window '^Brevallo$')
sleep 1.5
import -window "$main" "$shots/8-scale-2.png"
read -r width height < <(identify -format '%w %h\n' "$shots/8-scale-2.png")
((width >= 1280 && height >= 800)) || { echo "at scale 2 the window is ${width}x${height}" >&2; exit 1; }
kill "$app"
echo "walkthrough passed; screenshots in $shots"
