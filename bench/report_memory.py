#!/usr/bin/env python3
"""Peak memory of a command's whole process tree.

    bench/report_memory.py [--interval S] -- COMMAND [ARG...]

Runs COMMAND and samples, every interval (0.1 s by default), the memory of
it and every process it started (for a PDF report: divuzez-cli, the
printer divuzez-cli-pdf and the web engine's renderer and helpers). Prints
the wall time, the exit code and the peak of two sums: the proportional set
size (each shared page counted once over the tree, the fair total) and the
resident set size (shared pages counted in every process, an upper bound).
"""
import os
import subprocess
import sys
import time


def children_of():
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            parents.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            pass
    return parents


def tree(root):
    parents = children_of()
    pids, stack = [], [root]
    while stack:
        pid = stack.pop()
        pids.append(pid)
        stack.extend(parents.get(pid, []))
    return pids


def memory_kib(pid):
    pss = rss = 0
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    pss = int(line.split()[1])
                elif line.startswith("Rss:"):
                    rss = int(line.split()[1])
    except OSError:
        pass
    return pss, rss


def main():
    args = sys.argv[1:]
    interval = 0.1
    if args[:1] == ["--interval"]:
        interval, args = float(args[1]), args[2:]
    if args[:1] == ["--"]:
        args = args[1:]
    if not args:
        sys.exit(__doc__)
    start = time.monotonic()
    process = subprocess.Popen(args)
    peak_pss = peak_rss = 0
    while process.poll() is None:
        totals = [memory_kib(pid) for pid in tree(process.pid)]
        peak_pss = max(peak_pss, sum(p for p, _ in totals))
        peak_rss = max(peak_rss, sum(r for _, r in totals))
        time.sleep(interval)
    elapsed = time.monotonic() - start
    print(f"exit {process.returncode}, {elapsed:.1f} s, peak PSS {peak_pss / 1024:.0f} MiB, "
          f"peak RSS sum {peak_rss / 1024:.0f} MiB")
    sys.exit(process.returncode)


if __name__ == "__main__":
    main()
