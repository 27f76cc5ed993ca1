#!/usr/bin/env bash
# One walk through the running app on a virtual screen, driven by real X input events:
# open a file, type a clip, preview, generate onto the simulated phone, open the ringtone manager, close.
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
mkdir -p "$shots" "$work/home/Desktop" "$work/phone/iTunes_Control/iTunes"
# A minute of tone that swells and fades every six seconds, so the waveform has a shape to show.
ffmpeg -v error -f lavfi -i "aevalsrc='0.8*sin(2*PI*523*t)*(0.15+0.85*abs(sin(PI*t/6)))':s=44100:d=60" -ac 2 \
    "$work/Melody.wav"

shot() { import -window root "$shots/$1.png"; }
wait_window() {
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n "$id" ]] && { echo "$id"; return; }
        sleep 0.2
    done
    echo "no window '$1'" >&2
    exit 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }

HOME="$work/home" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$build/bin/brevallo" --simulated-phone "$work/phone" &
app=$!
main=$(wait_window '^Brevallo$')
sleep 1
shot 1-start

click "$main" 560 98                       # Open...
sleep 1.5
xdotool type --delay 10 "$work/Melody.wav"
xdotool key Return
sleep 1
click "$main" 116 217                      # start field: 00:00:05
xdotool key Home && xdotool type --delay 30 "000005" && xdotool key Return
click "$main" 252 217                      # end field: 00:00:25
xdotool key Home && xdotool type --delay 30 "000025" && xdotool key Return
click "$main" 566 217                      # Play clip
sleep 3
shot 2-previewing                          # waveform, playhead, clip and file lengths
click "$main" 482 217                      # Pause
click "$main" 252 217                      # end field: 00:00:50, a 45-second clip for the phone
xdotool key Home && xdotool type --delay 30 "000050" && xdotool key Return
sleep 0.5
shot 3-over-forty-seconds                  # its length in the warning colour
click "$main" 252 217                      # end field back to 00:00:25
xdotool key Home && xdotool type --delay 30 "000025" && xdotool key Return
sleep 0.6

click "$main" 540 355                      # Generate
alert=$(wait_window 'Brevallo|Infomation')
sleep 0.5
shot 4-finished
xdotool key Return
sleep 0.5

test -s "$work/home/Desktop/Melody.m4a" || { echo "no ringtone in the output folder" >&2; exit 1; }
cmp "$work/home/Desktop/Melody.m4a" "$work/phone/iTunes_Control/Ringtones/Melody.m4r" \
    || { echo "the phone holds other bytes" >&2; exit 1; }
ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/home/Desktop/Melody.m4a"

click "$main" 271 314                      # Ringtones on iPhone...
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
click "$main" 608 31                       # close button: the app ends
for _ in $(seq 25); do kill -0 "$app" 2>/dev/null || { echo "walkthrough passed; screenshots in $shots"; exit 0; }; sleep 0.2; done
echo "the app did not end" >&2
exit 1
