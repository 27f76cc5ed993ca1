#!/usr/bin/env python3
"""Waveform benchmark: the whole-file waveform (through brevallo-waveform, as the window computes it) against
`ffmpeg -v error -i FILE -f null -`, a full decode by the ffmpeg tool, in the same run and on the same cores.

Makes its own fixtures (cached in the work folder): a 60-minute 192 kb/s stereo MP3 and a 10-minute 1080p
H.264 + AAC MP4. Prints wall times, their ratio, and when the first columns arrived. Goal: at most 0.5 of
ffmpeg's time on 2 cores, first columns within 300 ms.

Then the detail view's zoom: the peaks of 10 s ranges across the 60-minute MP3 at 600 columns, each against
`ffmpeg -v error -ss S -t 10 -i FILE -f null -` over the same range. Goal: at most 100 ms a range. Last, zoom
steps in the view itself (through brevallo-zoom-step, beside the driver): how long each holds the GUI thread,
and how long its levels take to arrive.

    waveform_bench.py [--work DIR] [--driver PATH/brevallo-waveform] [--cores 0,1] [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time


def make_fixtures(work):
    mp3 = os.path.join(work, "hour.mp3")
    mp4 = os.path.join(work, "film-1080p.mp4")
    if not os.path.exists(mp3):
        print("making the 60-minute MP3 ...", file=sys.stderr)
        src = "aevalsrc='(0.6+0.4*sin(2*PI*t/7))*(0.3*sin(2*PI*220*t)+0.2*(random(0)*2-1))':s=44100:d=3600"
        run(["ffmpeg", "-y", "-v", "error", "-f", "lavfi", "-i", src, "-ac", "2", "-c:a", "libmp3lame",
             "-b:a", "192k", mp3 + ".part.mp3"])
        os.rename(mp3 + ".part.mp3", mp3)
    if not os.path.exists(mp4):
        print("making the 10-minute 1080p MP4 ...", file=sys.stderr)
        run(["ffmpeg", "-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=15:d=600",
             "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:d=600", "-ac", "2", "-c:v", "libx264",
             "-preset", "ultrafast", "-crf", "32", "-c:a", "aac", "-b:a", "128k", mp4 + ".part.mp4"])
        os.rename(mp4 + ".part.mp4", mp4)
    return [("60-minute MP3", mp3), ("10-minute 1080p MP4", mp4)]


def run(cmd):
    subprocess.run(cmd, check=True, stdin=subprocess.DEVNULL)


def pinned(cmd, cores):
    return ["taskset", "-c", cores] + cmd if cores else cmd


def wall(cmd):
    start = time.perf_counter()
    out = subprocess.run(cmd, check=True, stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout
    return time.perf_counter() - start, out


def waveform(driver, path, cores, extra=()):
    seconds, out = wall(pinned([driver, path, *extra], cores))
    fields = out.split()
    return seconds, int(fields[fields.index("first_ms") + 1])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--work", default=os.path.join(os.getcwd(), "waveform-bench"))
    parser.add_argument("--driver", default=os.path.join(here, "brevallo-waveform"))
    parser.add_argument("--cores", default="0,1", help="CPU list for taskset; empty for all")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    print(f"cores: {args.cores or 'all'}, best of {args.runs} runs")
    print(f"{'file':<22}{'ffmpeg s':>10}{'waveform s':>12}{'ratio':>8}{'first ms':>10}")
    for name, path in make_fixtures(args.work):
        decode = min(wall(pinned(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"], args.cores))[0]
                     for _ in range(args.runs))
        runs = [waveform(args.driver, path, args.cores) for _ in range(args.runs)]
        best = min(seconds for seconds, _ in runs)
        first = statistics.median(first for _, first in runs)
        print(f"{name:<22}{decode:>10.2f}{best:>12.2f}{best / decode:>8.2f}{first:>10.0f}")
    mp3 = make_fixtures(args.work)[0][1]
    zoomed_ranges(args, mp3)
    zoom_steps(args, mp3)


# 10 s ranges from the start, the middle and the end of the hour, and a few between.
RANGES = [0.0, 7.3, 600.0, 1234.5, 1800.0, 2700.25, 3333.0, 3589.0]


def zoomed_ranges(args, mp3):
    print()
    print(f"10 s ranges of the 60-minute MP3 at 600 columns, best of {args.runs} runs")
    print(f"{'from s':>8}{'ffmpeg ms':>11}{'peaks ms':>10}{'ratio':>8}")
    worst = 0.0
    for start in RANGES:
        decode = min(wall(pinned(["ffmpeg", "-v", "error", "-ss", str(start), "-t", "10", "-i", mp3, "-f", "null",
                                  "-"], args.cores))[0] for _ in range(args.runs))
        extra = ["600", "2", str(start), str(start + 10.0)]
        best = min(waveform(args.driver, mp3, args.cores, extra)[0] for _ in range(args.runs))
        worst = max(worst, best)
        print(f"{start:>8.1f}{decode * 1000:>11.0f}{best * 1000:>10.0f}{best / decode:>8.2f}")
    print(f"slowest range: {worst * 1000:.0f} ms (goal: 100 ms)")


def zoom_steps(args, mp3):
    stepper = os.path.join(os.path.dirname(args.driver), "brevallo-zoom-step")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run(pinned([stepper, mp3, "40"], args.cores), check=True, stdin=subprocess.DEVNULL,
                         capture_output=True, text=True, env=env).stdout.split()
    figures = {out[i]: out[i + 1] for i in range(0, len(out) - 1, 2)}
    print()
    print(f"40 zoom steps in the detail view: the GUI thread held {figures['held_median_ms']} ms "
          f"(median), {figures['held_max_ms']} ms (most); levels in {figures['levels_median_ms']} ms "
          f"(median), {figures['levels_max_ms']} ms (most)")


if __name__ == "__main__":
    main()
