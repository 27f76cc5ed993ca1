#!/usr/bin/env python3
"""Converter benchmark: our init() (through brevallo-convert) against the ffmpeg tool on the same vector.

Makes its own fixtures (cached in the work folder): a 60-minute 192 kb/s stereo MP3 and a 10-minute 720p
H.264 + AAC MP4, each with short clicks at known times. Prints wall time, peak memory, the cut's start and end
error (the click located in the output; the length against the asked length) and getMediaDuration against
ffprobe.

    media_bench.py [--work DIR] [--driver PATH/brevallo-convert] [--runs N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time
from array import array

RATE_MP3 = 44100
RATE_MP4 = 48000
# Clicks: ten samples at 0.9 on quiet noise; the first at 0:10, the second at 50:10 (MP3) or at 8:10 (MP4).
MP3_CLICKS = (10.0, 3010.0)
MP4_CLICKS = (490.0,)


def click_expression(rate, clicks):
    terms = "+".join(f"between(n,{int(t * rate)},{int(t * rate) + 9})" for t in clicks)
    return f"aevalsrc='0.01*(random(0)*2-1)+0.9*({terms})':s={rate}:d={{d}}"


def make_fixtures(work):
    mp3 = os.path.join(work, "long.mp3")
    mp4 = os.path.join(work, "movie.mp4")
    if not os.path.exists(mp3):
        print("making the 60-minute MP3 ...", file=sys.stderr)
        src = click_expression(RATE_MP3, MP3_CLICKS).format(d=3600)
        run(["ffmpeg", "-y", "-v", "error", "-f", "lavfi", "-i", src, "-ac", "2", "-c:a", "libmp3lame",
             "-b:a", "192k", mp3 + ".part.mp3"])
        os.rename(mp3 + ".part.mp3", mp3)
    if not os.path.exists(mp4):
        print("making the 10-minute 720p MP4 ...", file=sys.stderr)
        src = click_expression(RATE_MP4, MP4_CLICKS).format(d=600)
        run(["ffmpeg", "-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:d=600",
             "-f", "lavfi", "-i", src, "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "2M",
             "-c:a", "aac", "-b:a", "128k", mp4 + ".part.mp4"])
        os.rename(mp4 + ".part.mp4", mp4)
    return mp3, mp4


def run(cmd):
    subprocess.run(cmd, check=True, stdin=subprocess.DEVNULL)


def measured(cmd, work):
    """Wall seconds and peak resident memory (MiB) of one run. GNU time reads the peak, since a child forked
    straight from this script would start its count at the script's own size."""
    report = os.path.join(work, "peak.txt")
    start = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + cmd, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    with open(report) as f:
        return wall, int(f.read().split()[-1]) / 1024.0


def decoded(path):
    cmd = ["ffmpeg", "-v", "error", "-i", path, "-ac", "1", "-f", "f32le", "-"]
    samples = array("f")
    samples.frombytes(subprocess.run(cmd, check=True, capture_output=True).stdout)
    return samples


def peak_index(samples, lo=0, hi=None):
    hi = len(samples) if hi is None else min(hi, len(samples))
    best, where = -1.0, -1
    for i in range(max(lo, 0), hi):
        v = abs(samples[i])
        if v > best:
            best, where = v, i
    return where


def reference_click(path, rate, click):
    """The click's time in the whole file decoded from its start (no seeking), cut out with atrim."""
    first = int(click * rate) - rate // 2
    cmd = ["ffmpeg", "-v", "error", "-i", path, "-ac", "1", "-af",
           f"atrim=start_sample={first}:end_sample={first + rate}", "-f", "f32le", "-"]
    window = array("f")
    window.frombytes(subprocess.run(cmd, check=True, capture_output=True).stdout)
    return (first + peak_index(window)) / rate


def probe_duration(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                         check=True, capture_output=True, text=True).stdout
    return float(out.strip())


def rate_of(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                          "stream=sample_rate", "-of", "csv=p=0", path], check=True, capture_output=True,
                         text=True).stdout
    return int(out.strip())


def cut_errors(out, start, length, click_ref):
    rate = rate_of(out)
    samples = decoded(out)
    guess = int((click_ref - start) * rate)
    found = peak_index(samples, guess - rate // 2, guess + rate // 2) / rate
    start_err = (found + start - click_ref) * 1000.0
    end_err = (probe_duration(out) - length) * 1000.0
    return start_err, end_err


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", default="/tmp/brevallo-bench")
    parser.add_argument("--driver", default=os.path.join(here, "brevallo-convert"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    mp3, mp4 = make_fixtures(args.work)

    print("reference clicks ...", file=sys.stderr)
    refs = {}
    for src, rate, clicks in ((mp3, RATE_MP3, MP3_CLICKS), (mp4, RATE_MP4, MP4_CLICKS)):
        for click in clicks:
            refs[(src, click)] = reference_click(src, rate, click)

    cases = [("MP3 40 s @ 0:00", mp3, 0, 40, MP3_CLICKS[0]),
             ("MP3 40 s @ 50:00", mp3, 3000, 40, MP3_CLICKS[1]),
             ("MP4 30 s @ 8:00", mp4, 480, 30, MP4_CLICKS[0])]
    rows = []
    walls = {}
    for name, src, start, length, click in cases:
        result = {}
        for tool, program in (("ours", args.driver), ("ffmpeg", "ffmpeg")):
            out = os.path.join(args.work, f"out-{tool}.m4a")
            cmd = [program, "-y", "-vn", "-ss", str(start), "-t", str(length), "-i", src, out]
            times, peaks = [], []
            for _ in range(args.runs):
                if os.path.exists(out):
                    os.remove(out)
                wall, peak = measured(cmd, args.work)
                times.append(wall)
                peaks.append(peak)
            result[tool] = (statistics.median(times), max(peaks)) + cut_errors(out, start, length, refs[(src, click)])
        walls[name] = result["ours"][0]
        rows.append((name, result))

    print()
    print(f"{'clip':<18} {'ours s':>7} {'ffmpeg s':>8} {'ratio':>6} {'ours MiB':>8} {'ffmpeg MiB':>10} "
          f"{'start ms':>9} {'end ms':>8} {'ffmpeg start':>12} {'ffmpeg end':>10}")
    for name, r in rows:
        o, f = r["ours"], r["ffmpeg"]
        print(f"{name:<18} {o[0]:7.3f} {f[0]:8.3f} {o[0] / f[0]:6.2f} {o[1]:8.1f} {f[1]:10.1f} "
              f"{o[2]:9.3f} {o[3]:8.3f} {f[2]:12.3f} {f[3]:10.3f}")
    print(f"\ntime @50:00 / time @0:00 (ours): {walls['MP3 40 s @ 50:00'] / walls['MP3 40 s @ 0:00']:.3f}")

    print(f"\n{'file':<12} {'getMediaDuration s':>19} {'ffprobe s':>12} {'diff ms':>8} {'ours s':>7} {'ffprobe s':>9}")
    for src in (mp3, mp4):
        t0 = time.perf_counter()
        ours = int(subprocess.run([args.driver, "--duration", src], check=True, capture_output=True,
                                  text=True).stdout) / 1e6
        t1 = time.perf_counter()
        theirs = probe_duration(src)
        t2 = time.perf_counter()
        print(f"{os.path.basename(src):<12} {ours:19.6f} {theirs:12.6f} {(ours - theirs) * 1000:8.3f} "
              f"{t1 - t0:7.3f} {t2 - t1:9.3f}")


if __name__ == "__main__":
    if not shutil.which("ffmpeg") or not os.path.exists("/usr/bin/time"):
        sys.exit("ffmpeg and GNU time are needed")
    main()
