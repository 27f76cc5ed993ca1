#!/usr/bin/env python3
"""Mutated media through `brevallo --cut`: a run that exits 0 must leave a ringtone as long as the clip asked for.

Makes a few small sources with ffmpeg, mutates them (cut short, bytes flipped, runs zeroed, pieces dropped or
repeated), cuts a clip of each mutant and checks every ringtone made with ffprobe. Prints the counts; exits 1
when any run exited 0 with a ringtone shorter than asked, crashed or hung. Shorter than asked: by more than 2 ms,
or, for a clip that ends within a frame of the length ffprobe gives the mutant, by more than that frame.

    python3 bench/media_fuzz.py --brevallo build/bin/brevallo --runs 3000
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

SOURCES = {
    "cbr.mp3": ["-c:a", "libmp3lame", "-b:a", "128k"],
    "vbr.mp3": ["-c:a", "libmp3lame", "-q:a", "4"],
    "tone.wav": [],
    "tone.flac": ["-c:a", "flac"],
    "tone.ogg": ["-c:a", "libvorbis"],
    "tone.m4a": ["-c:a", "aac"],
    "tone.opus": ["-c:a", "libopus"],
}
SECONDS = 20
FRAME = 0.105
ROUNDING = 0.002


def make_sources(folder):
    paths = []
    for name, codec in SOURCES.items():
        path = os.path.join(folder, name)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        f"sine=frequency=440:sample_rate=44100:duration={SECONDS}", "-ac", "2"] + codec + [path],
                       check=True)
        paths.append(path)
    return paths


def mutate(data, rng):
    data = bytearray(data)
    kind = rng.choice(["truncate", "flip", "zero", "drop", "repeat", "mixed"])
    kinds = ["truncate", "flip", "zero", "drop", "repeat"] if kind == "mixed" else [kind]
    for k in kinds:
        if len(data) < 64:
            break
        if k == "truncate":
            data = data[:rng.randrange(16, len(data))]
        elif k == "flip":
            for _ in range(rng.randrange(1, 64)):
                data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
        elif k == "zero":
            start = rng.randrange(len(data))
            data[start:start + rng.randrange(1, 4096)] = bytes(min(4096, len(data) - start))
        elif k == "drop":
            start = rng.randrange(len(data))
            del data[start:start + rng.randrange(1, 65536)]
        elif k == "repeat":
            start = rng.randrange(len(data))
            data[start:start] = data[start:start + rng.randrange(1, 65536)]
    return bytes(data), kind


def probe_duration(path):
    result = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                            capture_output=True, text=True)
    try:
        return float(result.stdout.strip())
    except ValueError:
        return 0.0


def one_run(args):
    brevallo, source, seed, scratch = args
    rng = random.Random(seed)
    with open(source, "rb") as f:
        data, kind = mutate(f.read(), rng)
    work = tempfile.mkdtemp(dir=scratch)
    try:
        name = os.path.join(work, "m" + os.path.splitext(source)[1])
        with open(name, "wb") as f:
            f.write(data)
        start = rng.choice([0, 1, 5, 10, 15])
        length = rng.choice([1, 3, 5, 10])
        out = os.path.join(work, "out")
        os.mkdir(out)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        try:
            run = subprocess.run([brevallo, "--cut", f"{start}-{start + length}", "--out", out, name],
                                 capture_output=True, text=True, timeout=60, env=env)
        except subprocess.TimeoutExpired:
            return ("hang", kind, source, seed, "")
        if run.returncode < 0:
            return ("crash", kind, source, seed, run.stderr[-300:])
        if run.returncode != 0:
            return ("refused", kind, source, seed, "")
        made = [os.path.join(out, f) for f in os.listdir(out) if f.endswith(".m4a")]
        if len(made) != 1:
            return ("short", kind, source, seed, f"exit 0 but {len(made)} files")
        got = probe_duration(made[0])
        # A stream may end up to one frame (4608 samples, 105 ms, in FLAC) before the length its container states.
        allowed = FRAME if start + length >= probe_duration(name) - FRAME else ROUNDING
        if got < length - allowed:
            return ("short", kind, source, seed, f"asked {length} s, got {got:.3f} s")
        return ("made", kind, source, seed, "")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--brevallo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "brevallo"))
    parser.add_argument("--runs", type=int, default=3000)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="brevallo-fuzz-")
    try:
        sources = make_sources(scratch)
        jobs = [(options.brevallo, sources[i % len(sources)], options.seed * 1000003 + i, scratch)
                for i in range(options.runs)]
        counts = {}
        bad = []
        with concurrent.futures.ProcessPoolExecutor(max_workers=options.workers) as pool:
            for verdict, kind, source, seed, detail in pool.map(one_run, jobs, chunksize=8):
                counts[verdict] = counts.get(verdict, 0) + 1
                if verdict in ("short", "crash", "hang"):
                    bad.append(f"{verdict}: {os.path.basename(source)} seed {seed} ({kind}) {detail}")
        print(f"{options.runs} mutated files: {counts.get('made', 0)} ringtones made, all as long as asked unless "
              f"listed; {counts.get('refused', 0)} refused; {counts.get('short', 0)} short with exit 0; "
              f"{counts.get('crash', 0)} crashes; {counts.get('hang', 0)} hangs")
        for line in bad:
            print(line)
        return 1 if bad else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
