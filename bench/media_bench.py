#!/usr/bin/env python3
"""Media benchmark: our converter (through brevallo-convert) and player (through brevallo-seek-latency) against
the ffmpeg tool, in one run.

Makes its own fixtures (cached in the work folder): one 60-minute, 44.1 kHz, true-stereo bed of noise and tones
with three clicks at known samples (0:10, 30:00 and 59:45), encoded in every format the program meets. For each
format and click it cuts 10 s starting 1.2345 s before the click, with our converter and with the ffmpeg tool,
and prints the wall time, the peak memory and the cut error: where the click lands in the output against where
it should (ms, positive = the cut started early). Then it seeks the player through each file and prints the
time from the seek until the audio device is handed the first sample after it.

    media_bench.py [--work DIR] [--bin BUILD/bin] [--runs N] [--formats a,b,...]
"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import time
from array import array

RATE = 44100
SECONDS = 3600
CLICKS = (("start", 10.0), ("middle", 1800.0), ("end", 3585.0))
LEAD = 1.2345
LENGTH = 10
CLICK = (0.6, 0.95, 0.6)
SEEKS = (37.3, 2250.1, 600.7, 3400.9, 1200.2, 45.6, 2999.5, 1800.8)

# name, file, ffmpeg encoding options, decoded rate
FORMATS = (
    ("CBR MP3 192k", "cbr.mp3", ["-c:a", "libmp3lame", "-b:a", "192k"], RATE),
    ("VBR MP3 V2", "vbr.mp3", ["-c:a", "libmp3lame", "-q:a", "2"], RATE),
    ("FLAC", "bed.flac", ["-c:a", "flac"], RATE),
    ("WAV", "bed.wav", None, RATE),
    ("Vorbis", "bed.ogg", ["-c:a", "libvorbis", "-q:a", "4"], RATE),
    ("Opus in MKV", "bed.mkv", ["-c:a", "libopus", "-b:a", "128k"], 48000),
    ("AAC m4a", "bed.m4a", ["-c:a", "aac", "-b:a", "192k"], RATE),
    ("H.264 MP4", "movie.mp4", ["-f", "lavfi", "-i", f"color=c=gray:s=320x180:r=10:d={SECONDS}", "-shortest",
                                "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-b:a", "192k"], RATE),
)


def run(cmd, **kwargs):
    return subprocess.run(cmd, check=True, stdin=subprocess.DEVNULL, **kwargs)


def click_sample(seconds):
    return int(round(seconds * RATE)) + 7


def make_bed(work):
    """The 60-minute bed as 16-bit WAV, then the clicks written over its samples."""
    bed = os.path.join(work, "bed.wav")
    if os.path.exists(bed):
        return bed
    print("making the 60-minute bed ...", file=sys.stderr)
    part = bed + ".part.wav"
    sources = []
    for i, src in enumerate([f"anoisesrc=d={SECONDS}:r={RATE}:a=0.12:seed=1",
                             f"anoisesrc=d={SECONDS}:r={RATE}:a=0.12:seed=2:c=pink",
                             f"sine=f=220:r={RATE}:d={SECONDS}", f"sine=f=277:r={RATE}:d={SECONDS}"]):
        sources += ["-f", "lavfi", "-i", src]
    graph = "[0][2]amix=inputs=2[l];[1][3]amix=inputs=2[r];[l][r]join=inputs=2:channel_layout=stereo"
    run(["ffmpeg", "-y", "-v", "error"] + sources + ["-filter_complex", graph, "-c:a", "pcm_s16le",
                                                     "-bitexact", part])
    with open(part, "r+b") as f:
        data = data_offset(f)
        for _, seconds in CLICKS:
            at = click_sample(seconds) - 1
            f.seek(data + at * 4)
            f.write(b"".join(struct.pack("<hh", int(v * 32767), int(v * 32767)) for v in CLICK))
    os.rename(part, bed)
    return bed


def data_offset(f):
    f.seek(12)
    while True:
        tag, size = struct.unpack("<4sI", f.read(8))
        if tag == b"data":
            return f.tell()
        f.seek(size + (size & 1), 1)


def make_fixtures(work, formats):
    bed = make_bed(work)
    jobs = []
    for name, file, options, _ in formats:
        path = os.path.join(work, file)
        if options is None or os.path.exists(path):
            continue
        print(f"encoding {name} ...", file=sys.stderr)
        part = path + ".part" + os.path.splitext(file)[1]
        jobs.append((subprocess.Popen(["ffmpeg", "-y", "-v", "error", "-i", bed] + options + [part],
                                      stdin=subprocess.DEVNULL), part, path))
    for job, part, path in jobs:
        if job.wait() != 0:
            sys.exit(f"could not make {path}")
        os.rename(part, path)


def measured(cmd, work):
    """Wall seconds and peak resident memory (MiB) of one run, the peak read by GNU time."""
    report = os.path.join(work, "peak.txt")
    start = time.perf_counter()
    result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + cmd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    with open(report) as f:
        peak = int(f.read().split()[-1]) / 1024.0
    return wall, peak, result.returncode == 0


def decoded(path):
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-ac", "1", "-f", "f32le", "-"],
                         capture_output=True).stdout
    samples = array("f")
    samples.frombytes(out[: len(out) // 4 * 4])
    return samples


def loudest(samples, lo, hi):
    best, where = -1.0, None
    for i in range(max(lo, 0), min(hi, len(samples))):
        v = abs(samples[i])
        if v > best:
            best, where = v, i
    return where, best


def cut_error_ms(out, expected_seconds, rate):
    """Where the click is in the cut against where it should be, in ms; None when it is not there."""
    samples = decoded(out)
    expected = int(round(expected_seconds * rate))
    where, level = loudest(samples, expected - rate, expected + rate)
    if where is None or level < 0.35:
        return None
    return (where - expected) * 1000.0 / rate


def cut_rows(args, formats):
    rows = []
    for name, file, _, rate in formats:
        src = os.path.join(args.work, file)
        for place, seconds in CLICKS:
            start = click_sample(seconds) / RATE - LEAD
            result = {}
            for tool, program in (("ours", os.path.join(args.bin, "brevallo-convert")), ("ffmpeg", "ffmpeg")):
                out = os.path.join(args.work, f"out-{tool}.m4a")
                cmd = [program, "-y", "-vn", "-ss", f"{start:.6f}", "-t", str(LENGTH), "-i", src]
                cmd += [out] if tool == "ours" else ["-c:a", "aac", "-b:a", "256k", "-v", "error", out]
                walls, peaks, ok = [], [], True
                for _ in range(args.runs):
                    if os.path.exists(out):
                        os.remove(out)
                    wall, peak, done = measured(cmd, args.work)
                    walls.append(wall)
                    peaks.append(peak)
                    ok = ok and done
                error = cut_error_ms(out, (click_sample(seconds) - round(start * RATE)) / RATE, rate) if ok else None
                result[tool] = (statistics.median(walls), max(peaks), error)
            rows.append((name, place, result))
    return rows


def fmt_error(error):
    return "  failed" if error is None else f"{error:8.3f}"


def print_cuts(rows):
    print(f"\n{'format':<14} {'at':<7} {'ours s':>7} {'ffmpeg s':>8} {'ratio':>6} {'ours MiB':>8} {'ffm MiB':>7} "
          f"{'ours err ms':>11} {'ffmpeg err ms':>13}")
    for name, place, r in rows:
        o, f = r["ours"], r["ffmpeg"]
        print(f"{name:<14} {place:<7} {o[0]:7.3f} {f[0]:8.3f} {o[0] / f[0]:6.2f} {o[1]:8.1f} {f[1]:7.1f} "
              f"{fmt_error(o[2]):>11} {fmt_error(f[2]):>13}")


def print_latency(args, formats):
    print(f"\n{'format':<14} {'seek-to-sound ms: median':>25} {'max':>7}   (player, {len(SEEKS)} seeks)")
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    for name, file, _, _ in formats:
        cmd = [os.path.join(args.bin, "brevallo-seek-latency"), os.path.join(args.work, file)]
        cmd += [str(s) for s in SEEKS]
        out = subprocess.run(cmd, capture_output=True, text=True, env=env)
        times = [float(line) for line in out.stdout.split()]
        if out.returncode != 0 or not times:
            print(f"{name:<14} {'failed':>25}")
            continue
        print(f"{name:<14} {statistics.median(times):25.1f} {max(times):7.1f}")


def print_durations(args, formats):
    print(f"\n{'format':<14} {'getMediaDuration s':>19} {'ffprobe s':>12} {'diff ms':>8}")
    for name, file, _, _ in formats:
        src = os.path.join(args.work, file)
        ours = int(run([os.path.join(args.bin, "brevallo-convert"), "--duration", src], capture_output=True,
                       text=True).stdout) / 1e6
        theirs = float(run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", src],
                           capture_output=True, text=True).stdout.strip())
        print(f"{name:<14} {ours:19.6f} {theirs:12.6f} {(ours - theirs) * 1000:8.3f}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", default="/tmp/brevallo-bench")
    parser.add_argument("--bin", default=here)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--formats", default="", help="comma-separated parts of format names; all when empty")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    wanted = [w.strip().lower() for w in args.formats.split(",") if w.strip()]
    formats = [f for f in FORMATS if not wanted or any(w in f[0].lower() for w in wanted)]
    make_fixtures(args.work, formats)
    print_cuts(cut_rows(args, formats))
    print_latency(args, formats)
    print_durations(args, formats)


if __name__ == "__main__":
    if not shutil.which("ffmpeg") or not os.path.exists("/usr/bin/time"):
        sys.exit("ffmpeg and GNU time are needed")
    main()
