#!/usr/bin/env python3
"""Brevallo on every core, against the ffmpeg tool and a bare Qt window, paired and interleaved.

  python3 build/bin/cores_bench.py [--runs 7] [--cpus 8,9,10,11]

Measures, each as the median of --runs paired runs (A B A B ..., after a warm-up pair) with min-max:
  - one 40 s clip cut from an MP3 on 1, 2 and 4 of the --cpus (taskset), against ffmpeg -c:a aac at the same
    bit rate on the same cores;
  - 20 files in one --cut call against xargs -P N ffmpeg with the same job count, pinned to two of the --cpus
    and unpinned (N = the cores this process may use);
  - exec to first paint of the window against a bare Qt window of the same size (built beside this script),
    offscreen and, when Xvfb is installed, under Xvfb; the resident memory of both once idle, and Brevallo's
    after opening a five-minute file.
Prints a Markdown table. Fixtures are made once under /tmp/brevallo-cores-bench.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = "/tmp/brevallo-cores-bench"
BITRATE = "256k"  # what Brevallo gives a stereo 44.1 kHz ringtone


def make_fixtures():
    os.makedirs(FIXTURES, exist_ok=True)
    music = os.path.join(FIXTURES, "music.mp3")
    if not os.path.exists(music):
        expression = ("0.25*sin(2*PI*t*220*pow(2,floor(mod(t*4,8))/12))+0.3*random(0)*exp(-40*mod(t,0.5))|"
                      "0.25*sin(2*PI*t*277*pow(2,floor(mod(t*3,7))/12))+0.3*random(1)*exp(-30*mod(t+0.25,0.5))")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        f"aevalsrc='{expression}':s=44100:d=300", "-c:a", "libmp3lame", "-b:a", "192k", music],
                       check=True)
    batch = os.path.join(FIXTURES, "batch")
    os.makedirs(batch, exist_ok=True)
    files = []
    for i in range(20):
        path = os.path.join(batch, f"song{i:02d}.mp3")
        if not os.path.exists(path):
            shutil.copy(music, path)
        files.append(path)
    return music, files


def run(cmd, env=None, stdin_text=None):
    """Wall seconds and peak resident MiB of one whole process."""
    start = time.perf_counter()
    process = subprocess.Popen(cmd, env=env, stdin=subprocess.PIPE if stdin_text else subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if stdin_text:
        process.stdin.write(stdin_text.encode())
        process.stdin.close()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0,):
        print(f"  warning: {cmd[:3]} exited with {os.waitstatus_to_exitcode(status)}", file=sys.stderr)
    return wall, usage.ru_maxrss / 1024.0


def paired(first, second, runs, before=lambda: None):
    """first() and second() in turn, after one warm-up pair; each returns a number."""
    ours, theirs = [], []
    for i in range(runs + 1):
        before()
        a = first()
        before()
        b = second()
        if i > 0:
            ours.append(a)
            theirs.append(b)
    return ours, theirs


def spread(values, unit="s", digits=2):
    return (f"{statistics.median(values):.{digits}f} {unit} "
            f"({min(values):.{digits}f}-{max(values):.{digits}f})")


def ratios(ours, theirs):
    pairs = [a / b for a, b in zip(ours, theirs)]
    return statistics.median(pairs), min(pairs), max(pairs)


def row(name, ours, theirs, reference, target, unit="s", digits=2):
    median, low, high = ratios(ours, theirs)
    bound = f"<= {target}" if target else "-"
    met = ("yes" if median <= target else "no") if target else "-"
    print(f"| {name} | {spread(ours, unit, digits)} | {reference}: {spread(theirs, unit, digits)} | "
          f"{median:.2f} ({low:.2f}-{high:.2f}) | {bound} | {met} |", flush=True)


def clean(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def environment(home):
    env = dict(os.environ)
    env["HOME"] = home
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    return env


def bench_clip(brevallo, music, cpus, runs, work, env):
    out = os.path.join(work, "clip")
    for count in (1, 2, 4):
        pin = ",".join(cpus[:count])
        ours, theirs = paired(
            lambda: run(["taskset", "-c", pin, brevallo, "--cut", "1:00-1:40", "--out", out, music], env)[0],
            lambda: run(["taskset", "-c", pin, "ffmpeg", "-v", "error", "-y", "-ss", "60", "-t", "40", "-i", music,
                         "-vn", "-c:a", "aac", "-b:a", BITRATE, os.path.join(out, "ffmpeg.m4a")])[0],
            runs, lambda: clean(out))
        target = {1: None, 2: 0.65, 4: 0.4}[count]
        row(f"40 s clip, {count} core{'s' if count > 1 else ''} ({pin})", ours, theirs, "ffmpeg", target)


def bench_batch(brevallo, files, cpus, runs, work, env):
    out = os.path.join(work, "batch")
    listing = "\n".join(files) + "\n"
    for pin, jobs in ((",".join(cpus[:2]), 2), (None, len(os.sched_getaffinity(0)))):
        prefix = ["taskset", "-c", pin] if pin else []
        ffmpeg = ["ffmpeg", "-v", "error", "-y", "-ss", "60", "-t", "40", "-i", "{}", "-vn", "-c:a", "aac",
                  "-b:a", BITRATE, out + "/{}.m4a"]
        ours, theirs = paired(
            lambda: run(prefix + [brevallo, "--cut", "1:00-1:40", "--jobs", str(jobs), "--out", out] + files,
                        env)[0],
            lambda: run(prefix + ["xargs", "-P", str(jobs), "-I{}", "sh", "-c",
                                  " ".join(ffmpeg).replace(out + "/{}", out + '/$(basename "{}")')],
                        stdin_text=listing)[0],
            runs, lambda: clean(out))
        where = f"pinned to {pin}" if pin else "unpinned"
        row(f"20 files, {jobs} jobs, {where}", ours, theirs, f"xargs -P {jobs} ffmpeg", 1.1)


def first_paint(cmd, env, settle=2.0):
    """Seconds from exec to the first paint's line on standard error, and resident and proportional MiB once
    idle (a shared library's pages count whole in the first, shared out among its users in the second)."""
    start = time.perf_counter()
    process = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    shown = None
    for line in process.stderr:
        if "main window shown at" in line:
            shown = time.perf_counter() - start
            break
    time.sleep(settle)
    rss = memory(process.pid, "Rss:")
    pss = memory(process.pid, "Pss:")
    process.kill()
    process.wait()
    if shown is None:
        raise RuntimeError(f"{cmd[0]} never painted")
    return shown, rss, pss


def memory(pid, field):
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith(field):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def start_xvfb(display=None):
    if not shutil.which("Xvfb"):
        return None, None
    display = display or ":%d" % (90 + os.getpid() % 50)
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return server, display


def bench_window(brevallo, bare, music, runs, work, env, display=None):
    platforms = [("offscreen", None)]
    server, display = start_xvfb(display)
    if display:
        platforms.append(("xcb", display))
    try:
        for platform, shown_on in platforms:
            window_env = dict(env)
            window_env["QT_QPA_PLATFORM"] = platform
            window_env.pop("WAYLAND_DISPLAY", None)
            if shown_on:
                window_env["DISPLAY"] = shown_on
            ours, theirs = [], []
            for i in range(runs + 1):
                a = first_paint([brevallo, "--verbose"], window_env)
                b = first_paint([bare], window_env)
                if i > 0:
                    ours.append(a)
                    theirs.append(b)
            name = "Xvfb" if shown_on else "offscreen"
            for index, measure, target, unit, digits in ((0, "exec to first paint", 1.5, "s", 3),
                                                         (1, "idle resident memory", 1.5, "MiB", 0),
                                                         (2, "idle proportional memory (PSS)", None, "MiB", 0)):
                row(f"{measure}, {name}", [run[index] for run in ours], [run[index] for run in theirs],
                    "bare Qt window", target, unit, digits)
        opened_env = dict(env)
        opened_env["QT_QPA_PLATFORM"] = "offscreen"
        after = [first_paint([brevallo, "--verbose", music], opened_env, settle=4.0)[1] for _ in range(runs)]
        print(f"| resident memory after opening a 5-minute MP3, offscreen | {spread(after, 'MiB', 0)} | | | | |")
    finally:
        if server:
            server.kill()
            server.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cpus", default="8,9,10,11", help="four cores to pin to, comma-separated")
    parser.add_argument("--only", default="clip,batch,window")
    parser.add_argument("--display", help="the Xvfb display to start, such as :91 (one picked from the pid if not)")
    arguments = parser.parse_args()
    brevallo = os.path.join(HERE, "brevallo")
    bare = os.path.join(HERE, "bare-window")
    cpus = arguments.cpus.split(",")
    music, files = make_fixtures()
    print(f"{len(os.sched_getaffinity(0))} usable cores ({os.cpu_count()} in the machine); pinned runs on "
          f"{arguments.cpus}; median of {arguments.runs} paired runs (min-max); load average "
          f"{os.getloadavg()[0]:.1f} at the start\n")
    print("| measure | Brevallo | reference | ratio | target | met |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        env = environment(work)
        only = arguments.only.split(",")
        if "clip" in only:
            bench_clip(brevallo, music, cpus, arguments.runs, work, env)
        if "batch" in only:
            bench_batch(brevallo, files, cpus, arguments.runs, work, env)
        if "window" in only:
            bench_window(brevallo, bare, music, arguments.runs, work, env, arguments.display)
    print(f"\nload average {os.getloadavg()[0]:.1f} at the end")


if __name__ == "__main__":
    main()
