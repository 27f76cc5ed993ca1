#!/usr/bin/env python3
"""Times the song analysis (beats, sections, suggested clips) on a 4-minute song and a 60-minute file, pinned
to two cores, and reports the peak memory. Makes its fixtures with ffmpeg in ./analysis-bench the first time."""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# A beat at 120 BPM (a kick, a hi-hat between) under a chord that changes every bar: music-like work for the
# beat tracker and the FFT, in a form ffmpeg makes quickly.
SONG = ("aevalsrc='0.5*sin(2*PI*60*t)*exp(-20*mod(t,0.5))"
        "+0.05*(random(0)-0.5)*exp(-60*mod(t+0.25,0.5))"
        "+0.1*sin(2*PI*(220+55*mod(floor(t/2),4))*t)+0.08*sin(2*PI*(330+55*mod(floor(t/2),4))*t)'"
        ":s=44100:d={seconds}")


def make(path, seconds):
    if os.path.exists(path):
        return
    subprocess.run(["ffmpeg", "-y", "-v", "error", "-f", "lavfi", "-i", SONG.format(seconds=seconds),
                    "-ac", "2", "-c:a", "libmp3lame", "-b:a", "192k", path], check=True)


def run(program, path, cores, runs):
    best = None
    for _ in range(runs):
        out = subprocess.run(["taskset", "-c", cores, program, path], check=True, capture_output=True,
                             text=True).stdout
        m = re.match(r"analysis ([0-9.]+) s, peak memory ([0-9.]+) MiB", out)
        result = (float(m.group(1)), float(m.group(2)))
        best = result if best is None or result[0] < best[0] else best
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--dir", default="analysis-bench")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    program = os.path.join(HERE, "brevallo-analysis")
    rows = [("4-minute song, MP3 192 kb/s", 240, 1.0), ("60-minute file, MP3 192 kb/s", 3600, 15.0)]
    failed = False
    print("| file | analysis (best of %d, cores %s) | target | peak memory |" % (args.runs, args.cores))
    print("|---|---|---|---|")
    for name, seconds, target in rows:
        path = os.path.join(args.dir, "song-%d.mp3" % seconds)
        make(path, seconds)
        took, memory = run(program, path, args.cores, args.runs)
        failed |= took > target or (seconds == 3600 and memory > 100)
        print("| %s | %.2f s | %.0f s | %.0f MiB |" % (name, took, target, memory))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
