#!/usr/bin/env python3
"""Times cirvo-cli against ngspice on the same circuits, side by side in one run.

usage: bench/cli_vs_ngspice.py [BUILD_DIR] [--repeat N] [--also CLI]... [--only NAME] [--stdout]

Every case runs both programs from start to exit, each writing its probe traces to a file:
cirvo-cli time/freq with --csv, ngspice with wrdata from the deck that cirvo-cli spice writes
for the same circuit (so both solve the same netlist, and a transient has the same maximum
step). The deck's tightened reltol is dropped, so ngspice runs at its default tolerances. The
runs alternate, each side's best of N (default 3) is kept, and the ratio is ngspice's time over
cirvo-cli's: load on the machine slows both alike. A check value from each side's file shows
that the two computed the same thing: the mean of the last probe over the last pass, or the
gain at the sweep's middle frequency.

--stdout has cirvo-cli write the CSV to standard output redirected into the file, as ngspice
writes its own, instead of through --csv FILE, which syncs the file to the disk before it
replaces the old one (a few milliseconds on a short run).

--also CLI times another cirvo-cli (an earlier build, one without Qt) in the same alternation;
repeatable.
"""
import argparse
import csv
import math
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_ladder_ckt  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LADDER = os.path.join(ROOT, "bench", "data", "bridge_ladder_7.ckt")
BRIDGE = os.path.join(ROOT, "data", "examples", "bridge_rectifier.ckt")
BANDPASS = os.path.join(ROOT, "data", "examples", "rlc_bandpass.ckt")
# 10 Hz to 100 kHz at 250 points per decade: 1001 points.
FREQ_SETS = ["--set", "10=10", "--set", "11=100k", "--set", "12=1001"]

# name, circuit, passes (None: a frequency sweep)
CASES = [
    ("ladder-2s", LADDER, 20),
    ("bridge-10", BRIDGE, 10),
    ("bridge-100", BRIDGE, 100),
    ("bridge-1000", BRIDGE, 1000),
    ("freq-1001", BANDPASS, None),
    # RC ladders of 5, 20 and 25 states written by rc_ladder_ckt.py (the two largest have their
    # curves computed directly from the state-space model)
    ("freq-5s", 5, None),
    ("freq-20s", 20, None),
    ("freq-25s", 25, None),
]


def deck(cli, ckt, passes, data):
    """cirvo-cli's SPICE deck of the circuit, writing the probes to `data` as text."""
    args = [cli, "spice", ckt] + (["--passes", str(passes)] if passes else ["--ac"] + FREQ_SETS)
    text = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    lines = [l for l in text.splitlines() if not l.startswith(".options")]
    probes = re.findall(r"^\.save (.*)$", text, re.M)[0]
    end = lines.index(".end")
    control = [".control", "set wr_singlescale", "set wr_vecnames", "run",
               f"wrdata {data} {probes}", ".endc"]
    return "\n".join(lines[:end] + control + lines[end:]) + "\n"


def timed(argv, into=None):
    """Wall time of one run; its standard output goes to the file `into` or is returned."""
    if into:
        with open(into, "w") as out:
            t0 = time.perf_counter()
            r = subprocess.run(argv, stdout=out, stderr=subprocess.DEVNULL, text=True)
            return time.perf_counter() - t0, r
    t0 = time.perf_counter()
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return time.perf_counter() - t0, r


def spice_check(data, passes):
    """Mean of the last probe over the last 0.1 s pass (trapezoids), or the gain in dB at the
    middle point of an AC sweep."""
    with open(data) as fh:
        rows = [list(map(float, l.split())) for l in fh.read().splitlines()[1:] if l.strip()]
    if passes is None:
        f, re_, im = rows[len(rows) // 2][:3]
        return f"{20 * math.log10(math.hypot(re_, im)):.6g} dB at {f:.6g} Hz", len(rows)
    t_end = rows[-1][0]
    start = t_end - 0.1
    area = 0.0
    for a, b in zip(rows, rows[1:]):
        if b[0] > start:
            area += (b[0] - max(a[0], start)) * (a[-1] + b[-1]) / 2
    return f"{area / 0.1:.6g}", len(rows)


def cirvo_check(out_csv, passes):
    with open(out_csv) as fh:
        rows = list(csv.reader(fh))[1:]
    if passes is None:
        r = rows[len(rows) // 2]
        return f"{float(r[1]):.6g} dB at {float(r[0]):.6g} Hz", len(rows)
    last = rows[-(len(rows) // passes):]  # the last pass's points
    return f"{sum(float(r[-1]) for r in last) / len(last):.6g}", len(rows)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--also", action="append", default=[],
                    help="another cirvo-cli to time alongside")
    ap.add_argument("--only", help="run only the case of this name")
    ap.add_argument("--stdout", action="store_true", help="cirvo-cli writes --csv - > FILE")
    opts = ap.parse_args()
    cli = os.path.join(opts.build, "cirvo-cli")
    for tool in [cli] + opts.also:
        if not os.access(tool, os.X_OK):
            sys.exit(f"{tool} not built")
    try:
        subprocess.run(["ngspice", "-v"], capture_output=True)
    except FileNotFoundError:
        sys.exit("ngspice not found")
    print(f"load average before: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; "
          f"best of {opts.repeat}")
    head = f"{'case':<12} {'cirvo-cli s':>11} {'ngspice s':>10} {'ratio':>7}"
    for i, _ in enumerate(opts.also):
        head += f" {'also' + str(i + 1) + ' s':>9} {'ratio':>7}"
    print(head + "   check: cirvo-cli / ngspice (rows written)")
    with tempfile.TemporaryDirectory() as tmp:
        for name, ckt, passes in CASES:
            if opts.only and name != opts.only:
                continue
            if isinstance(ckt, int):
                path = os.path.join(tmp, name + ".ckt")
                with open(path, "w") as fh:
                    fh.write(rc_ladder_ckt.circuit_file(rc_ladder_ckt.ladder(ckt)))
                ckt = path
            data = os.path.join(tmp, name + ".txt")
            cir = os.path.join(tmp, name + ".cir")
            with open(cir, "w") as fh:
                fh.write(deck(cli, ckt, passes, data))
            out_csv = os.path.join(tmp, name + ".csv")

            target = "-" if opts.stdout else out_csv

            def cirvo(tool):
                if passes is None:
                    return [tool, "freq", ckt] + FREQ_SETS + ["--csv", target]
                return [tool, "time", ckt, "--passes", str(passes), "--csv", target]

            runs = [("cirvo", cirvo(cli)), ("spice", ["ngspice", "-b", cir])]
            for i, tool in enumerate(opts.also):
                runs.append((f"also{i}", cirvo(tool)))
            best = {k: math.inf for k, _ in runs}
            last = {}
            for _ in range(opts.repeat):
                for key, argv in runs:
                    into = out_csv if opts.stdout and key != "spice" else None
                    t, _ = timed(argv, into)
                    best[key] = min(best[key], t)
                    if key == "cirvo":
                        last[key] = cirvo_check(out_csv, passes)
                    elif key == "spice":
                        last[key] = spice_check(data, passes)
            line = (f"{name:<12} {best['cirvo']:>11.4f} {best['spice']:>10.4f} "
                    f"{best['spice'] / best['cirvo']:>6.1f}x")
            for i, _ in enumerate(opts.also):
                t = best[f"also{i}"]
                line += f" {t:>9.4f} {best['spice'] / t:>6.1f}x"
            (cv, cn), (sv, sn) = last["cirvo"], last["spice"]
            print(f"{line}   {cv} / {sv} ({cn} / {sn})", flush=True)
    print(f"load average after: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
