#!/usr/bin/env python3
"""Every example circuit exported as a SPICE deck, run in ngspice, compared with cirvo-cli.

Transient: `cirvo-cli spice --held` replays one pass of the engine (its held inputs and its
switching instants), so ngspice's traces must follow `cirvo-cli time --csv` to within
0.1 % RMS and 0.5 % maximum of each probe's full scale. AC: `cirvo-cli spice --ac` against
`cirvo-cli freq --csv`: gain within 0.01 dB, phase within 0.1 degree. Each deck also runs the
plain way, `ngspice -b deck.cir`, which must print the probes in order with the raw file's numbers.

The circuits of tests/data/spice show what no example has: probed diode and switch currents,
current-controlled sources driven by a diode's current, a periodic timer switch (written as
PULSE sources: compared with the same deck written out as a PWL, with ngspice's time on both).
On rc_lowpass, --set 12 (the number of intervals) is compared with the frequency window's points.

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
import time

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


def printed_table(text):
    """The table "ngspice -b deck.cir" prints: (column names, rows of numbers)."""
    names, rows = None, []
    for line in text.splitlines():
        if line.startswith("Index"):
            header = line.split()[1:]
            if names is not None and header != names:
                raise RuntimeError("the printed table changes its columns: %s, %s" % (names, header))
            names = header
        elif names is not None and line[:1].isdigit() and "\t" in line:
            fields = line.split()
            rows.append([float(x) for x in fields[1:]])
    if names is None:
        raise RuntimeError("ngspice printed no table")
    return names, rows


def check_plain_run(deck_text, tmp, name, raw, ac):
    """ngspice run the plain way, "ngspice -b deck.cir": it must end well and print the probes
    in order, the same numbers as the raw file of the -r run (to the printed digits)."""
    deck = os.path.join(tmp, name + "_plain.cir")
    open(deck, "w").write(deck_text)
    rc, out, err = run(["ngspice", "-b", deck], cwd=tmp)
    if rc != 0:
        return "ngspice -b deck.cir exited %d: %s" % (rc, (out + err)[-1000:])
    names, rows = printed_table(out)
    probes = raw["names"][1:]
    if ac:
        want = ["frequency"] + sum([["vm" + v[1:], "vp" + v[1:]] for v in probes], [])
    else:
        want = ["time"] + probes
    if names != want:
        return "ngspice -b deck.cir prints %s, not %s" % (names, want)
    if len(rows) != len(raw["rows"]):
        return "ngspice -b deck.cir prints %d rows, the raw file has %d" % (len(rows), len(raw["rows"]))
    for printed, r in zip(rows, raw["rows"]):
        if ac:
            expected = [r[0].real]
            for v in r[1:]:
                expected += [abs(v), cmath.phase(v)]
        else:
            expected = r
        for i, (got, exact) in enumerate(zip(printed, expected)):
            near = abs(got - exact) <= 1e-5 * abs(exact) + 1e-12
            if ac and i > 0 and i % 2 == 0:  # a phase: its fold may differ in the last digit
                near = near or abs(abs(got - exact) - 2 * math.pi) < 1e-5
            if not near:
                return "ngspice -b deck.cir prints %s = %.7g where the raw file has %.7g" % (
                    names[i], got, exact)
    return None


def check_transient(cli, ckt, tmp, name):
    rc, deck, err = run([cli, "spice", ckt, "--held"])
    if rc != 0:
        return "spice --held exited %d: %s" % (rc, err.strip())
    rc, csv, err = run([cli, "time", ckt, "--csv", "-"])
    if rc != 0:
        return "time exited %d: %s" % (rc, err.strip())
    names, rows = read_csv(csv)
    raw = ngspice(deck, tmp, name + "_tran")
    problem = check_plain_run(deck, tmp, name + "_tran", raw, False)
    if problem:
        return problem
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


def unwrap(degrees):
    """Phases made continuous (a jump over 180 degrees is a turn), so that interpolating
    between two points never crosses the -180/+180 fold."""
    out = []
    for d in degrees:
        if out:
            d += 360 * round((out[-1] - d) / 360)
        out.append(d)
    return out


def check_ac(cli, ckt, tmp, name):
    return check_ac_with(cli, ckt, tmp, name, [])


def check_ac_with(cli, ckt, tmp, name, sets):
    rc, deck, err = run([cli, "spice", ckt, "--ac"] + sets)
    if rc != 0:
        return "spice --ac exited %d: %s" % (rc, err.strip())
    rc, csv, err = run([cli, "freq", ckt, "--csv", "-"] + sets)
    if rc != 0:
        return "freq exited %d: %s" % (rc, err.strip())
    names, rows = read_csv(csv)
    raw = ngspice(deck, tmp, name + "_ac")
    problem = check_plain_run(deck, tmp, name + "_ac", raw, True)
    if problem:
        return problem
    freqs = [r[0].real for r in raw["rows"]]
    logf = [math.log10(f) for f in freqs]
    probes = (len(names) - 1) // 2
    worst_db = worst_deg = 0.0
    for p in range(probes):
        gains = [20 * math.log10(max(abs(r[1 + p]), 1e-300)) for r in raw["rows"]]
        phases = unwrap([math.degrees(cmath.phase(r[1 + p])) for r in raw["rows"]])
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


# "intervals" settings (sweep setting 12) against the frequency window: below its 100, its
# default, a whole number of points per decade over 1 Hz..1 kHz (300), at its 1000 and beyond.
INTERVALS = ["10", "50", "220", "300", "1000", "10000"]


def check_intervals(cli, ckt, tmp, name):
    """spice --ac asks ngspice for the frequencies `freq` computes, whatever --set 12 says: on a
    linear axis exactly its points, on a logarithmic one its first and last point and as many
    points as it within half a point per decade (exactly its points where the number per
    decade is whole); the curves agree as on every example."""
    table = []
    for axis, extra in (("log", []), ("lin", ["--set", "19=0"]), ("polar", ["--set", "20=2"])):
        for n in INTERVALS:
            sets = ["--set", "12=" + n] + extra
            rc, deck, err = run([cli, "spice", ckt, "--ac"] + sets)
            if rc != 0:
                return "spice --ac %s exited %d: %s" % (" ".join(sets), rc, err.strip())
            rc, csv, err = run([cli, "freq", ckt, "--csv", "-"] + sets)
            if rc != 0:
                return "freq %s exited %d: %s" % (" ".join(sets), rc, err.strip())
            window = [r[0] for r in read_csv(csv)[1]]
            deck_freqs = [r[0].real for r in ngspice(deck, tmp, "%s_%s_%s" % (name, axis, n))["rows"]]
            # The window's linear counter adds its step in single precision: each addition
            # strays by at most half a unit in the last place of the largest point.
            slack = len(window) * 2.0 ** -24 * window[-1] if axis == "lin" else 0
            same = lambda a, b: abs(a - b) <= 1e-6 * abs(b) + slack
            decades = math.log10(window[-1] / window[0]) if window[0] > 0 else 0
            per_decade = (len(window) - 1) / decades if decades > 0 else 0
            whole = axis != "lin" and abs(per_decade - round(per_decade)) < 1e-6 * per_decade
            if not (same(deck_freqs[0], window[0]) and abs(deck_freqs[-1] - window[-1]) <=
                    1e-6 * window[-1] + (0 if axis == "lin" or whole else window[-1] - window[-2])):
                return "--set 12=%s (%s): the deck sweeps %.7g..%.7g Hz, the window %.7g..%.7g" % (
                    n, axis, deck_freqs[0], deck_freqs[-1], window[0], window[-1])
            if axis == "lin" or whole:
                if len(deck_freqs) != len(window) or not all(map(same, deck_freqs, window)):
                    return "--set 12=%s (%s): the deck's %d points are not the window's %d" % (
                        n, axis, len(deck_freqs), len(window))
            elif abs(len(deck_freqs) - len(window)) > decades / 2 + 1:
                return "--set 12=%s (%s): the deck has %d points, the window %d" % (
                    n, axis, len(deck_freqs), len(window))
            table.append("%s %s: %d/%d" % (axis, n, len(deck_freqs), len(window)))
    print("  %s --set 12 (deck/window points): %s" % (name, ", ".join(table)))
    return check_ac_with(cli, ckt, tmp, name + "_12", ["--set", "12=10000"])


def pulse_as_pwl(deck):
    """The deck with each PULSE switch control written out as the PWL of all its corners up
    to the end of the transient: the form of a control before it became a PULSE."""
    stop, out = tran_stop(deck), []
    for line in deck.splitlines():
        if line.startswith("VCTL") and "PULSE(" in line:
            head, args = line.split("PULSE(", 1)
            v = args.rstrip(")").split()
            v1, v2 = v[0], v[1]
            c = pulse_corners(v, stop)
            points = ["0 " + v1]
            for i in range(0, len(c), 4):
                points += ["%r %s" % (c[i], v1), "%r %s" % (c[i + 1], v2),
                           "%r %s" % (c[i + 2], v2), "%r %s" % (c[i + 3], v1)]
            points.append("%r %s" % (stop, v1))
            text = head + "PWL(" + points[0]
            for i, p in enumerate(points[1:]):
                text += ("\n+ " if i % 6 == 5 else " ") + p
            out.append(text + ")")
        else:
            out.append(line)
    return "\n".join(out) + "\n"


def timed_ngspice(deck_text, tmp, name):
    start = time.monotonic()
    raw = ngspice(deck_text, tmp, name)
    return raw, time.monotonic() - start


def check_compact_timer(cli, ckt, tmp, name, passes="10"):
    """A periodic timer switch is written as PULSE sources, not as a PWL of every instant; the
    deck gives the traces of the same deck with the PULSE written out as that PWL (and both
    follow the program, as checked for every circuit). ngspice's time on both is reported."""
    rc, deck, err = run([cli, "spice", ckt, "--held", "--passes", passes])
    if rc != 0:
        return "spice --held exited %d: %s" % (rc, err.strip())
    controls = [l for l in deck.splitlines() if l.startswith("VCTL")]
    if not controls or any("PWL(" in l for l in controls) or len(deck.splitlines()) > 400:
        return "the periodic timer is not a compact PULSE control:\n" + "\n".join(controls)
    expanded = pulse_as_pwl(deck)
    pulse, t_pulse = timed_ngspice(deck, tmp, name + "_pulse")
    pwl, t_pwl = timed_ngspice(expanded, tmp, name + "_pwl")
    grid = [r[0] for r in pwl["rows"]]
    times = [r[0] for r in pulse["rows"]]
    step = held_step(deck)
    for o in range(1, len(pulse["names"])):
        full = max(abs(r[o]) for r in pwl["rows"]) or 1
        worst = 0
        a_values, b_values = [r[o] for r in pulse["rows"]], [r[o] for r in pwl["rows"]]
        for k in range(0, int(tran_stop(deck) / step)):
            t = (k + SETTLE) * step
            a = interpolate(times, a_values, t)
            b = interpolate(grid, b_values, t)
            worst = max(worst, abs(a - b) / full)
        if worst > 1e-4:
            return "PULSE and PWL controls differ: %s by %.3g %% of full scale" % (
                pulse["names"][o], 100 * worst)
    print("  %s: %d passes, %d deck lines (%d as PWL); ngspice %.2f s with PULSE, %.2f s with PWL"
          % (name, int(passes), len(deck.splitlines()), len(expanded.splitlines()), t_pulse, t_pwl))
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True)
    ap.add_argument("--examples", required=True, nargs="+",
                    help="folders of circuits, each compared in both analyses")
    ap.add_argument("--only", default="")
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    if shutil.which("ngspice") is None:
        print("ngspice is not installed (apt-get install ngspice); this check needs it")
        return 1
    cli = os.path.abspath(a.cli)
    cases = []
    for folder in a.examples:
        for f in sorted(os.listdir(folder)):
            if not f.endswith(".ckt") or (a.only and a.only not in f):
                continue
            path = os.path.join(folder, f)
            for kind, check in (("tran", check_transient), ("ac", check_ac)):
                cases.append((f[:-4], path, kind, check))
            # The cases of their own, on the circuits that show them.
            if f == "rc_lowpass.ckt":
                cases.append((f[:-4], path, "intervals", check_intervals))
            if f == "buck_timer_periodic.ckt":
                cases.append((f[:-4], path, "compact-timer", check_compact_timer))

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
