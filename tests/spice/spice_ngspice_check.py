#!/usr/bin/env python3
"""Every example circuit exported as a SPICE deck, run in ngspice, compared with cirvo-cli.

Transient: `cirvo-cli spice --held` replays one pass of the engine (its held inputs and its
switching instants), so ngspice's traces must follow `cirvo-cli time --csv` to within
0.1 % RMS and 0.5 % maximum of each probe's full scale. AC: `cirvo-cli spice --ac` against
`cirvo-cli freq --csv`: gain within 0.01 dB, phase within 0.1 degree.

Examples that cannot be exported whole are listed in EXCLUDED with the reason; the check fails
when one of them exports after all (the list must stay true) and when ngspice is missing.
"""
import argparse
import cmath
import concurrent.futures
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# example -> why its deck is not compared
EXCLUDED = {}


def read_raw(path):
    """ngspice's raw file: {'names': [...], 'rows': [[...], ...]} (complex for AC)."""
    data = open(path, "rb").read()
    marker = data.find(b"Binary:\n")
    if marker < 0:
        raise RuntimeError("no binary data in " + path)
    header = data[:marker].decode("latin-1").splitlines()
    nvars = npoints = 0
    complex_data = False
    names = []
    in_vars = False
    for line in header:
        if line.startswith("No. Variables:"):
            nvars = int(line.split(":")[1])
        elif line.startswith("No. Points:"):
            npoints = int(line.split(":")[1])
        elif line.startswith("Flags:"):
            complex_data = "complex" in line
        elif line.startswith("Variables:"):
            in_vars = True
        elif in_vars and line.strip():
            names.append(line.split()[1])
    body = data[marker + len(b"Binary:\n"):]
    per = 2 if complex_data else 1
    values = struct.unpack("<%dd" % (npoints * nvars * per), body[: npoints * nvars * per * 8])
    rows = []
    for p in range(npoints):
        chunk = values[p * nvars * per:(p + 1) * nvars * per]
        if complex_data:
            rows.append([complex(chunk[2 * i], chunk[2 * i + 1]) for i in range(nvars)])
        else:
            rows.append(list(chunk))
    return {"names": names, "rows": rows}


def read_csv(text):
    lines = [l for l in text.splitlines() if l.strip()]
    names = lines[0].split(",")
    rows = [[float(x) for x in l.split(",")] for l in lines[1:]]
    return names, rows


def interpolate(xs, ys, x):
    lo, hi = 0, len(xs) - 1
    # Beyond the ends the nearest two points extrapolate (ngspice's first point can come a
    # little after the start).
    if x <= xs[0]:
        hi = 1
    elif x >= xs[-1]:
        lo = hi - 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if xs[mid] <= x:
            lo = mid
        else:
            hi = mid
    t = (x - xs[lo]) / (xs[hi] - xs[lo])
    return ys[lo] + t * (ys[hi] - ys[lo])


# Where in a step the deck is read, as a fraction of the step.
SETTLE = 1e-5
# Before a switching instant: ahead of the deck's corner (a thousandth of a step).
BEFORE = 3e-3


def held_step(deck):
    """The calculation step: the maximum step of the deck's .tran line."""
    for line in deck.splitlines():
        if line.lower().startswith(".tran"):
            return float(line.split()[4])
    raise RuntimeError("the deck has no .tran line")


def tran_stop(deck):
    for line in deck.splitlines():
        if line.lower().startswith(".tran"):
            return float(line.split()[2])
    raise RuntimeError("the deck has no .tran line")


def pulse_corners(args, stop):
    """The corners of PULSE(v1 v2 td tr tf pw per) up to stop."""
    td, tr, tf, pw, per = (float(x) for x in args[2:7])
    corners, start = [], td
    while start <= stop:
        corners += [start, start + tr, start + tr + pw, start + tr + pw + tf]
        start += per
    return corners


def switching_times(deck):
    """The instants at which a switch control of the deck changes (its corners): the points of
    a PWL control, the corners of each period of a PULSE control."""
    times, collecting = [], False
    for line in deck.splitlines():
        if line.startswith("VCTL") and "PULSE(" in line:
            collecting = False
            times += pulse_corners(line.split("PULSE(", 1)[1].rstrip(")").split(), tran_stop(deck))
            continue
        if line.startswith("VCTL"):
            collecting = True
            numbers = line.split("PWL(", 1)[1]
        elif collecting and line.startswith("+"):
            numbers = line[1:]
        else:
            collecting = False
            continue
        values = numbers.replace(")", " ").split()
        times += [float(values[i]) for i in range(0, len(values) - 1, 2)]
    return sorted(times)


def run(args, cwd=None):
    p = subprocess.run(args, capture_output=True, cwd=cwd, timeout=600)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def ngspice(deck_text, tmp, name):
    deck = os.path.join(tmp, name + ".cir")
    raw = os.path.join(tmp, name + ".raw")
    open(deck, "w").write(deck_text)
    rc, out, err = run(["ngspice", "-b", "-r", raw, deck], cwd=tmp)
    if not os.path.isfile(raw):
        raise RuntimeError("ngspice wrote no raw file (rc %d): %s %s" % (rc, out[-2000:], err[-2000:]))
    return read_raw(raw)


def check_transient(cli, ckt, tmp, name):
    rc, deck, err = run([cli, "spice", ckt, "--held"])
    if rc != 0:
        return "spice --held exited %d: %s" % (rc, err.strip())
    rc, csv, err = run([cli, "time", ckt, "--csv", "-"])
    if rc != 0:
        return "time exited %d: %s" % (rc, err.strip())
    names, rows = read_csv(csv)
    raw = ngspice(deck, tmp, name + "_tran")
    times = [r[0] for r in raw["rows"]]
    step = held_step(deck)
    # The engine shows the output at a step where a switch changes with the configuration of
    # the step before (its output rows), but with the new inputs: a value between the deck's
    # just before and just after that instant. Such samples count in the RMS with the nearer of
    # the two, and not in the maximum.
    corners = switching_times(deck)

    def at_switching(t):
        i = min(range(len(corners)), key=lambda j: abs(corners[j] - t)) if corners else -1
        return i >= 0 and abs(corners[i] - t) < 1e-3 * step

    worst = []
    for o in range(1, len(names)):
        spice = [r[o] for r in raw["rows"]]
        full = max(abs(v) for v in spice + [r[o] for r in rows])
        if full == 0:
            return "probe %s is zero everywhere" % names[o]
        errors, steady = [], []
        for r in rows:
            # Just after the step's start: the PWL has turned to that step's held value there
            # (at the start itself, interpolation could still fall on the corner before it).
            after = r[o] - interpolate(times, spice, r[0] + SETTLE * step)
            if at_switching(r[0]):
                before = r[o] - interpolate(times, spice, r[0] - BEFORE * step)
                errors.append(min(after, before, key=abs))
            else:
                errors.append(after)
                steady.append(after)
        rms = math.sqrt(sum(e * e for e in errors) / len(errors)) / full
        peak = max(abs(e) for e in steady) / full
        worst.append("%s rms %.3g %% max %.3g %%" % (names[o], 100 * rms, 100 * peak))
        if rms > 1e-3 or peak > 5e-3:
            return "transient %s: rms %.3g %%, max %.3g %% of full scale %.4g" % (
                names[o], 100 * rms, 100 * peak, full)
    print("  %s tran: %s" % (name, "; ".join(worst)))
    return None


def check_ac(cli, ckt, tmp, name):
    rc, deck, err = run([cli, "spice", ckt, "--ac"])
    if rc != 0:
        return "spice --ac exited %d: %s" % (rc, err.strip())
    rc, csv, err = run([cli, "freq", ckt, "--csv", "-"])
    if rc != 0:
        return "freq exited %d: %s" % (rc, err.strip())
    names, rows = read_csv(csv)
    raw = ngspice(deck, tmp, name + "_ac")
    freqs = [r[0].real for r in raw["rows"]]
    logf = [math.log10(f) for f in freqs]
    probes = (len(names) - 1) // 2
    worst_db = worst_deg = 0.0
    for p in range(probes):
        gains = [20 * math.log10(max(abs(r[1 + p]), 1e-300)) for r in raw["rows"]]
        phases = [math.degrees(cmath.phase(r[1 + p])) for r in raw["rows"]]
        for r in rows:
            f = r[0]
            if f < freqs[0] * (1 - 1e-9) or f > freqs[-1] * (1 + 1e-9):
                continue
            db = interpolate(logf, gains, math.log10(f))
            if r[1 + 2 * p] < -200 and db < -200:
                continue  # no transfer at all in both (a source this sweep does not drive)
            deg = interpolate(logf, phases, math.log10(f))
            ddb = abs(r[1 + 2 * p] - db)
            ddeg = abs((r[2 + 2 * p] - deg + 180) % 360 - 180)
            worst_db, worst_deg = max(worst_db, ddb), max(worst_deg, ddeg)
    print("  %s ac: worst %.3g dB, %.3g deg" % (name, worst_db, worst_deg))
    if worst_db > 0.01 or worst_deg > 0.1:
        return "ac: worst %.3g dB, %.3g deg" % (worst_db, worst_deg)
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True)
    ap.add_argument("--examples", required=True)
    ap.add_argument("--only", default="")
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    if shutil.which("ngspice") is None:
        print("ngspice is not installed (apt-get install ngspice); this check needs it")
        return 1
    cli = os.path.abspath(a.cli)
    cases = []
    for f in sorted(os.listdir(a.examples)):
        if not f.endswith(".ckt") or (a.only and a.only not in f):
            continue
        for kind, check in (("tran", check_transient), ("ac", check_ac)):
            cases.append((f[:-4], os.path.join(a.examples, f), kind, check))

    def one(case):
        name, ckt, kind, check = case
        with tempfile.TemporaryDirectory(prefix="cirvo_spice_") as tmp:
            try:
                return check(cli, ckt, tmp, name)
            except Exception as e:  # a deck ngspice could not run is a failure too
                return "error: %s" % e

    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        problems = list(pool.map(one, cases))
    failures = checked = 0
    for (name, _, kind, _), problem in zip(cases, problems):
        key = name + ":" + kind
        if key in EXCLUDED:
            if problem is None:
                print("FAIL %s: listed as not exportable (%s) but it compares" % (key, EXCLUDED[key]))
                failures += 1
            else:
                print("  %s: not compared: %s" % (key, EXCLUDED[key]))
            continue
        checked += 1
        if problem:
            print("FAIL %s: %s" % (key, problem))
            failures += 1
    print("%d passed, %d failed" % (checked - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
