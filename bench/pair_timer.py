#!/usr/bin/env python3
"""Times two commands side by side: one run of each to warm up, then A B A B ... for the given
number of pairs. Prints the median wall time, CPU time (user + system, children included) and
peak resident memory (the largest single process) of each, and the ratios A/B of the medians.
Each command runs under sh -c with its output thrown away, itself under GNU time (/usr/bin/time,
Debian package "time") for the peak memory: a process started from this one would count this
one's memory in its own peak.

    bench/pair_timer.py [--pairs N] [--max-cpu-ratio R] [--max-wall-ratio R] [--max-rss-a KIB]
                        [--max-wall-extra-ms MS] LABEL_A 'COMMAND A' LABEL_B 'COMMAND B'

--max-wall-extra-ms bounds the median, pair by pair, of A's wall time minus B's: what A adds to
B, for two commands that differ by one step.

Exits 1 when a run fails (a non-zero exit status) or a given limit is missed, 0 otherwise.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, peak_file):
    """(wall seconds, CPU seconds, peak KiB, exit status) of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(["/usr/bin/time", "-f", "%x %M", "-o", peak_file, "sh", "-c", command],
                               stdout=subprocess.DEVNULL)
    _, _, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    with open(peak_file, encoding="ascii") as f:
        status, peak = f.read().split()[-2:]
    return wall, usage.ru_utime + usage.ru_stime, int(peak), int(status)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pairs", type=int, default=11)
    parser.add_argument("--max-cpu-ratio", type=float)
    parser.add_argument("--max-wall-ratio", type=float)
    parser.add_argument("--max-rss-a", type=int, help="KiB")
    parser.add_argument("--max-wall-extra-ms", type=float)
    parser.add_argument("label_a")
    parser.add_argument("command_a")
    parser.add_argument("label_b")
    parser.add_argument("command_b")
    args = parser.parse_args()

    commands = [(args.label_a, args.command_a), (args.label_b, args.command_b)]
    peak_file = tempfile.NamedTemporaryFile(prefix="pair_timer.", delete=False).name
    for _, command in commands:
        run_once(command, peak_file)
    runs = {label: [] for label, _ in commands}
    failed = False
    for _ in range(args.pairs):
        for label, command in commands:
            result = run_once(command, peak_file)
            runs[label].append(result)
            if result[3] != 0:
                print(f"{label}: exit status {result[3]}", file=sys.stderr)
                failed = True

    os.remove(peak_file)
    medians = {label: [statistics.median(r[k] for r in results) for k in range(3)]
               for label, results in runs.items()}
    a, b = medians[args.label_a], medians[args.label_b]
    width = max(len(args.label_a), len(args.label_b), 8)
    print(f"medians of {args.pairs} pairs, run in turn")
    print(f"{'':{width}}  {'wall ms':>9}  {'CPU ms':>9}  {'peak KiB':>9}")
    for label in (args.label_a, args.label_b):
        wall, cpu, rss = medians[label]
        print(f"{label:{width}}  {wall * 1000:9.1f}  {cpu * 1000:9.1f}  {rss:9d}")
    ratios = [x / y if y else float("inf") for x, y in zip(a, b)]
    print(f"{'ratio A/B':{width}}  {ratios[0]:9.2f}  {ratios[1]:9.2f}  {ratios[2]:9.2f}")

    checks = []
    if args.max_wall_ratio is not None:
        checks.append((f"wall ratio {ratios[0]:.2f} <= {args.max_wall_ratio}",
                       ratios[0] <= args.max_wall_ratio))
    if args.max_cpu_ratio is not None:
        checks.append((f"CPU ratio {ratios[1]:.2f} <= {args.max_cpu_ratio}",
                       ratios[1] <= args.max_cpu_ratio))
    if args.max_wall_extra_ms is not None:
        extra = statistics.median(x[0] - y[0] for x, y in zip(runs[args.label_a], runs[args.label_b]))
        print(f"{'A - B':{width}}  {extra * 1000:9.2f}  (median of the pairs' wall differences, ms)")
        checks.append((f"wall A - B {extra * 1000:.2f} ms <= {args.max_wall_extra_ms} ms",
                       extra * 1000 <= args.max_wall_extra_ms))
    if args.max_rss_a is not None:
        checks.append((f"peak of {args.label_a} {a[2]} KiB <= {args.max_rss_a} KiB",
                       a[2] <= args.max_rss_a))
    for text, ok in checks:
        print(f"{'met' if ok else 'MISSED'}: {text}")
    return 1 if failed or not all(ok for _, ok in checks) else 0


if __name__ == "__main__":
    sys.exit(main())
