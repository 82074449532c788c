#!/usr/bin/env python3
"""Paired runs of several commands: each round runs every command once (in an order that turns
from round to round), after a preparing command, and takes each run's wall time, CPU time (user +
system of the process and the children it waited for). Then runs each once more under GNU time
for its peak memory (the maximum resident set size). Prints medians and, for each pair asked
for, the ratios of the medians.

  paired_runs.py [--runs N] [--warmup N] [--prepare CMD] [--ratio A/B]... NAME=COMMAND...

A COMMAND runs without a shell: its words are split as a shell would and globbed; a command that
needs a shell says `sh -c '...'`. A run that fails stops the benchmark.
"""
import argparse
import glob
import json
import os
import shlex
import statistics
import subprocess
import sys
import time


def words(command):
    out = []
    for word in shlex.split(command):
        matches = sorted(glob.glob(word)) if any(c in word for c in "*?[") else []
        out.extend(matches or [word])
    return out


def run_once(argv):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(argv, stdout=null, stderr=null)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, wall, usage.ru_utime, usage.ru_stime


def peak_kb(argv):
    """The peak resident set of one run, as GNU time reports it (a fork of this interpreter
    would count the interpreter's own pages)."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--prepare", default=None)
    parser.add_argument("--ratio", action="append", default=[])
    parser.add_argument("--json", default=None)
    parser.add_argument("--ok-status", type=int, action="append", default=[0])
    parser.add_argument("commands", nargs="+")
    options = parser.parse_args()
    named = []
    for item in options.commands:
        name, _, command = item.partition("=")
        named.append((name, words(command)))
    results = {name: [] for name, _ in named}
    for round_ in range(options.warmup + options.runs):
        turn = round_ % len(named)
        for name, argv in named[turn:] + named[:turn]:
            if options.prepare:
                subprocess.run(options.prepare, shell=True, check=True)
            status, wall, user, system = run_once(argv)
            if status not in options.ok_status:
                sys.exit(f"{name} ended with status {status}: {' '.join(argv)[:200]}")
            if round_ >= options.warmup:
                results[name].append((wall, user + system, user, system))
    peaks = {}
    for name, argv in named:
        if options.prepare:
            subprocess.run(options.prepare, shell=True, check=True)
        peaks[name] = peak_kb(argv)
    summary = {}
    for name, _ in named:
        runs = results[name]
        summary[name] = {
            "wall": statistics.median(r[0] for r in runs),
            "wall_min": min(r[0] for r in runs),
            "cpu": statistics.median(r[1] for r in runs),
            "user": statistics.median(r[2] for r in runs),
            "system": statistics.median(r[3] for r in runs),
            "peak_kb": peaks[name],
        }
    width = max(len(name) for name, _ in named)
    print(f"  {'':{width}}  wall median (min)   CPU median (user + sys)   peak memory")
    for name, _ in named:
        s = summary[name]
        print(f"  {name:{width}}  {s['wall'] * 1e3:8.1f} ms ({s['wall_min'] * 1e3:6.1f})"
              f"   {s['cpu'] * 1e3:8.1f} ms ({s['user'] * 1e3:.1f} + {s['system'] * 1e3:.1f})"
              f"   {s['peak_kb']:8d} KB")
    for ratio in options.ratio:
        a, _, b = ratio.partition("/")
        sa, sb = summary[a], summary[b]
        cpu = f"{sa['cpu'] / sb['cpu']:.2f}" if sb["cpu"] > 0 else "-"
        print(f"  {a}/{b}: wall {sa['wall'] / sb['wall']:.2f}x, CPU {cpu}x")
    if options.json:
        with open(options.json, "w") as out:
            json.dump(summary, out, indent=1)


if __name__ == "__main__":
    main()
