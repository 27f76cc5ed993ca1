#!/usr/bin/env bash
# Builds the Debian package from a finished build, checks what it holds and what it depends on, and runs the
# packaged program from an unpacked scratch root: its help, and one ringtone from the command line.
# Usage: tests/packaging/deb_test.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
for tool in cpack dpkg-deb dpkg-shlibdeps ffmpeg; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
build=$(realpath "${1:?build folder}")
scratch=$(realpath -m "${2:?scratch folder}")
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack could not make the package"; }
debs=("$scratch"/out/brevallo_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one brevallo_*.deb, found: ${debs[*]}"
deb=${debs[0]}

info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == brevallo ]] || fail "package name is '$(field Package)'"
depends=$(field Depends)
# Read off the binaries by dpkg-shlibdeps (the libraries the program and its media libraries link), and
# libimobiledevice, which the program opens.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libavformat59 libavfilter8 libavcodec59 libswresample4 libsdl2-2.0-0 libaubio5 libimobiledevice6 \
    libplist3 libc6; do
    [[ ",$depends," == *" $lib "* || ",$depends," == *", $lib ("* || ",$depends," == *",$lib ("* ]] \
        || fail "Depends lacks $lib: $depends"
done
[[ $depends != *brevallo* ]] || fail "Depends names our own private libraries: $depends"
grep -q '^ Description: ' <<<"$info" || fail "no description"

contents=$(dpkg-deb --contents "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }')
for path in ./usr/bin/brevallo ./usr/lib/brevallo/libbrevallo-ffmpeg.so ./usr/lib/brevallo/libbrevallo-ffplay.so \
    ./usr/share/applications/brevallo.desktop ./usr/share/metainfo/org.example.brevallo.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/brevallo.png ./usr/share/brevallo/Info.plist \
    ./usr/share/brevallo/main_bg.png ./usr/share/brevallo/help/brevallo.html ./usr/share/brevallo/help/brevallo.de.html \
    ./usr/share/brevallo/help/brevallo.fr.html ./usr/share/doc/brevallo/copyright; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
! grep -q '^./usr/share/brevallo/.*\.desktop$' <<<"$contents" || fail "the desktop entry is also among the resources"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
grep -qx 'Exec=brevallo %f' "$root/usr/share/applications/brevallo.desktop" || fail "the desktop entry doesn't pass the file"
grep -q '^MimeType=.*audio/mpeg;.*video/mp4;' "$root/usr/share/applications/brevallo.desktop" \
    || fail "the desktop entry lists no media types"

program="$root/usr/bin/brevallo"

help=$(env -i PATH="$PATH" HOME="$scratch" QT_QPA_PLATFORM=offscreen "$program" --help) \
    || fail "--help failed"
for word in --cut --fade-in --fade-out --even-loudness --out --to-iphone --list-iphone; do
    grep -q -- "$word" <<<"$help" || fail "--help doesn't explain $word"
done

ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=3" "$scratch/Tone.wav"
mkdir -p "$scratch/made"
env -i PATH="$PATH" HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" LD_DEBUG=libs "$program" --cut 0.5-2.5 \
    --out "$scratch/made" "$scratch/Tone.wav" >"$scratch/cli.out" 2>"$scratch/cli.err" \
    || { cat "$scratch/cli.err" >&2; fail "the packaged program made no ringtone"; }
[[ -s "$scratch/made/Tone.m4a" ]] || fail "no Tone.m4a from the packaged program"

# The packaged program opens its media libraries from beside itself, not from the build.
for name in ffmpeg ffplay; do
    loaded=$(sed -n "s/.*calling init: \(.*libbrevallo-$name\.so\)$/\1/p" "$scratch/cli.err" | head -n 1)
    [[ -n "$loaded" && $(realpath "$loaded") == "$root/usr/lib/brevallo/libbrevallo-$name.so" ]] \
        || fail "the packaged program opens libbrevallo-$name.so from '$loaded', not from the package"
done
echo "package checked: $(basename "$deb")"
