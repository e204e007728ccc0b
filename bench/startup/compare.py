#!/usr/bin/env python3
"""Start-up of Tossly against an empty Qt Widgets window, side by side.

    bench/startup/compare.py [BUILD_DIR] [RUNS]

Runs the two programs alternately, each quitting right after its first
paint, and prints the median wall time and peak memory of each and their
ratios.
"""
import os
import statistics
import subprocess
import sys
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
programs = {
    "tossly": os.path.join(build, "bench/startup/tossly-startup-bench"),
    "empty": os.path.join(build, "bench/startup/tossly-startup-bench-empty"),
}


def run_once(path):
    start = time.perf_counter()
    proc = subprocess.Popen([path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{path} failed with status {status}")
    return wall * 1000.0, usage.ru_maxrss


results = {name: ([], []) for name in programs}
for _ in range(runs):
    for name, path in programs.items():
        wall, rss = run_once(path)
        results[name][0].append(wall)
        results[name][1].append(rss)

med = {name: (statistics.median(w), statistics.median(m)) for name, (w, m) in results.items()}
for name, (wall, rss) in med.items():
    print(f"{name:6}: wall {wall:.1f} ms, peak {rss / 1024:.1f} MiB")
print(
    f"ratio : wall {med['tossly'][0] / med['empty'][0]:.3f} x (goal 1.30), "
    f"memory {med['tossly'][1] / med['empty'][1]:.3f} x (goal 1.20)"
)
