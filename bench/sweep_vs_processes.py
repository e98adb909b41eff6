#!/usr/bin/env python3
"""Times cirvo-cli sweep against separate cirvo-cli time runs of the same variants.

64 variants of the bridge rectifier example, its filter capacitor C2 from 100u to 2.2m, each at
the example's own sweep settings for one pass:
  1. 64 runs of `cirvo-cli time` on edited copies of the file, one after another;
  2. the same 64 runs as parallel processes on every core (xargs -P);
  3. one `cirvo-cli sweep --vary C2=<the 64 values>` (threads on every core).
Then 1,000 variants in one sweep. Each figure is the best of --repeat runs. Before the times,
the sweep's V2 readings are checked against what the 64 time runs printed.

usage: bench/sweep_vs_processes.py [--build DIR] [--repeat N] [--jobs N]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def best(repeat, run):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    args = ap.parse_args()
    cli = os.path.join(os.path.abspath(args.build), "cirvo-cli")
    example = os.path.join(ROOT, "data", "examples", "bridge_rectifier.ckt")
    text = open(example, encoding="latin-1").read()
    if text.count('"470u"') != 1:
        sys.exit("the example's C2 (\"470u\") is not where this script expects it")
    values = ["%.9g" % (100e-6 + (2.2e-3 - 100e-6) * i / 63) for i in range(64)]

    with tempfile.TemporaryDirectory() as tmp:
        files = []
        for i, v in enumerate(values):
            path = os.path.join(tmp, "variant%02d.ckt" % i)
            with open(path, "w", encoding="latin-1") as f:
                f.write(text.replace('"470u"', '"%s"' % v))
            files.append(path)
        listing = os.path.join(tmp, "files.txt")
        with open(listing, "w") as f:
            f.write("\n".join(files) + "\n")

        # The same numbers both ways.
        sweep = subprocess.run([cli, "sweep", example, "--vary", "C2=" + ",".join(values)],
                               capture_output=True, text=True, check=True).stdout.splitlines()
        header = sweep[0].split(",")
        col = header.index("V2_av")
        for i, path in enumerate(files):
            out = subprocess.run([cli, "time", path], capture_output=True, text=True,
                                 check=True).stdout
            printed = re.search(r"^V2 rms=\S+ av=(\S+)", out, re.M).group(1)
            if "%.6g" % float(sweep[i + 1].split(",")[col]) != printed:
                sys.exit("variant %d: sweep %s, time %s" % (i, sweep[i + 1], printed))

        def serial():
            for path in files:
                subprocess.run([cli, "time", path], stdout=subprocess.DEVNULL, check=True)

        def parallel():
            subprocess.run("xargs -P %d -n 1 %s time < %s > /dev/null" % (args.jobs, cli, listing),
                           shell=True, check=True)

        def swept():
            subprocess.run([cli, "sweep", example, "--vary", "C2=" + ",".join(values),
                            "--jobs", str(args.jobs)], stdout=subprocess.DEVNULL, check=True)

        def thousand():
            subprocess.run([cli, "sweep", example, "--vary", "C2=lin:100u:2.2m:1000",
                            "--jobs", str(args.jobs)], stdout=subprocess.DEVNULL, check=True)

        t_serial = best(args.repeat, serial)
        t_parallel = best(args.repeat, parallel)
        t_sweep = best(args.repeat, swept)
        t_thousand = best(args.repeat, thousand)

    print("bridge_rectifier.ckt, 64 variants of C2, one pass each, %d cores" % args.jobs)
    print("  64 x cirvo-cli time, one after another  %8.1f ms" % (t_serial * 1000))
    print("  64 x cirvo-cli time, xargs -P %-2d        %8.1f ms" % (args.jobs, t_parallel * 1000))
    print("  cirvo-cli sweep, 64 runs                %8.1f ms   %.1fx the first, %.1fx the second"
          % (t_sweep * 1000, t_serial / t_sweep, t_parallel / t_sweep))
    print("  cirvo-cli sweep, 1000 runs              %8.1f ms" % (t_thousand * 1000))


if __name__ == "__main__":
    main()
