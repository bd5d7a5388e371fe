#!/usr/bin/env python3
"""What a still or a moving screen costs, for two builds side by side: the desktop window under Xvfb.

    tools/bench/frame-work.py BUILD_BEFORE BUILD_AFTER [--seconds S]

Each build's talvex-window plays three screens: the menu at rest (a new player's store), a wave in play
and the same wave paused with its own button, both on a planted run (wave 30, six dice) that the launch
resumes into the battle. For each, over S seconds
once the screen has settled, it reports draw calls, GL calls, indices drawn and swaps per second, from
tools/bench/glcount.c loaded into the process, and the process's CPU time per second (user and system,
from /proc), which includes the software GL of the virtual display. A benchmark: it asserts nothing."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PLANT = """UPDATE JINGUENMAN SET DATA = 0 WHERE NAME = 'NEWGAMEMAN';
UPDATE JINGUENMAN SET DATA = 30 WHERE NAME = 'QBESTSDDA';
UPDATE GRDTBLE SET STAGE = 30, COIN = 500, SPAWNCNT = 1,
  DICE6EXIST = 1, DICE6COLORTYPE = 0, DICE6LEVEL = 3, DICE7EXIST = 1, DICE7COLORTYPE = 1, DICE7LEVEL = 2,
  DICE8EXIST = 1, DICE8COLORTYPE = 2, DICE8LEVEL = 4, DICE11EXIST = 1, DICE11COLORTYPE = 3, DICE11LEVEL = 5,
  DICE12EXIST = 1, DICE12COLORTYPE = 4, DICE12LEVEL = 6, DICE13EXIST = 1, DICE13COLORTYPE = 5, DICE13LEVEL = 2
  WHERE ID = 0;
"""
# The battle's top button starts the wave; the pause button stands in its place during the wave.
TOP = "621 1878"
SCREENS = {
    "idle menu": [],
    "wave": [f"4.0 tap {TOP}"],
    "paused wave": [f"4.0 tap {TOP}", f"6.0 tap {TOP}"],
}
SETTLE = 9.0  # seconds after launch before the measurement starts
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def counters(path):
    try:
        with open(path) as f:
            return {k: int(v) for k, v in (line.split() for line in f if line.strip())}
    except FileNotFoundError:
        return {}


def store(build, work, planted):
    data = os.path.join(work, "data")
    subprocess.run([os.path.join(build, "talvex"), "--headless", "--data", data, "--seconds", "0.5"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if planted:
        subprocess.run(["sqlite3", os.path.join(data, "UserData.sqlite")], input=PLANT, text=True, check=True)
    return data


def measure(build, screen, seconds, shim, display, work):
    run = tempfile.mkdtemp(dir=work)
    data = store(build, run, planted=screen != "idle menu")
    script = os.path.join(run, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(SCREENS[screen]) + "\n")
    out = os.path.join(run, "gl.txt")
    env = dict(os.environ, DISPLAY=display, LD_PRELOAD=shim, GLCOUNT_OUT=out, SDL_AUDIODRIVER="dummy")
    proc = subprocess.Popen([os.path.join(build, "talvex-window"), "--data", data, "--seed", "7", "--window",
                             "414x736", "--script", script, "--seconds", str(SETTLE + seconds + 2)],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE)
        if proc.poll() is not None:
            raise RuntimeError(f"talvex-window of {build} ended early ({proc.returncode})")
        counted = f"{out}.{proc.pid}"
        c0, g0, t0 = cpu_seconds(proc.pid), counters(counted), time.monotonic()
        time.sleep(seconds)
        c1, g1, t1 = cpu_seconds(proc.pid), counters(counted), time.monotonic()
    finally:
        proc.terminate()
        proc.wait()
    span = t1 - t0
    rate = {k: (g1.get(k, 0) - g0.get(k, 0)) / span for k in ("draws", "calls", "indices", "swaps")}
    rate["cpu"] = (c1 - c0) / span
    return rate


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--seconds", type=float, default=8)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="talvex-frame-work-")
    shim = os.path.join(work, "glcount.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim, os.path.join(HERE, "glcount.c"), "-ldl",
                    "-lpthread"], check=True)
    # A display number of its own: Xvfb picks a free one and says which.
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = ":" + f.readline().strip()
    try:
        print(f"desktop window 414x736 under Xvfb, {args.seconds:g} s per screen after {SETTLE:g} s to settle")
        print(f"{'screen':<12} {'build':<7} {'draws/s':>8} {'GL calls/s':>11} {'indices/s':>10} "
              f"{'swaps/s':>8} {'CPU s/s':>8}")
        for screen in SCREENS:
            for name, build in (("before", args.before), ("after", args.after)):
                r = measure(build, screen, args.seconds, shim, display, work)
                print(f"{screen:<12} {name:<7} {r['draws']:8.1f} {r['calls']:11.1f} {r['indices']:10.0f} "
                      f"{r['swaps']:8.1f} {r['cpu']:8.3f}", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
