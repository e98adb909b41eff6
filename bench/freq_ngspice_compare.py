#!/usr/bin/env python3
"""Compares cirvo-cli's frequency sweep of the example circuits with ngspice's AC analysis.

usage: bench/freq_ngspice_compare.py [BUILD_DIR]   (default: build)

For every example the same circuit is written as a SPICE netlist, ngspice computes the complex
output at the frequencies cirvo-cli swept, and the largest gain (dB) and phase (deg) differences
are printed. Exit status 1 when a difference exceeds 0.01 dB or 0.05 deg.
"""
import cmath
import csv
import io
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Example file, SPICE netlist of the same circuit (output node "out"), cirvo column prefix.
CASES = [
    ("rlc_bandpass.ckt", """* series RLC band-pass
V1 in 0 DC 0 AC 1
Rs in a 10
L1 a b 10m
C1 b out 1u
R1 out 0 100
""", "V1"),
    ("sallen_key_lowpass.ckt", """* Sallen-Key low-pass, unity-gain VCVS
V1 in 0 DC 0 AC 1
R1 in a 10k
R2 a b 10k
C2 b 0 10n
C1 a out 22n
E1 out 0 b 0 1
""", "V1"),
]


def cirvo_sweep(build, ckt):
    cli = os.path.join(build, "cirvo-cli")
    out = subprocess.run([cli, "freq", ckt, "--csv", "-"], check=True, capture_output=True,
                         text=True).stdout
    return list(csv.DictReader(io.StringIO(out)))


def ngspice_at(netlist, freqs):
    """Complex V(out) at each frequency: one single-point AC run per frequency batch."""
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "out.txt")
        lines = [netlist, ".control", "set wr_singlescale", "set wr_vecnames"]
        for i, f in enumerate(freqs):
            lines.append(f"ac lin 1 {f!r} {f!r}")
            lines.append(f"wrdata {data}.{i} v(out)")
        lines += [".endc", ".end"]
        path = os.path.join(tmp, "c.cir")
        with open(path, "w") as fh:
            fh.write("\n".join(lines) + "\n")
        # Batch mode exits with 1 when the netlist itself asks for no analysis; the control
        # block has run all the same, so the data files are what counts.
        subprocess.run(["ngspice", "-b", path], capture_output=True)
        result = []
        for i in range(len(freqs)):
            with open(f"{data}.{i}") as fh:
                row = fh.read().split("\n")[1].split()
            result.append(complex(float(row[1]), float(row[2])))
        return result


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    worst_ok = True
    for name, netlist, col in CASES:
        ckt = os.path.join(ROOT, "data", "examples", name)
        rows = cirvo_sweep(build, ckt)
        rows = rows[:: max(1, len(rows) // 60)]  # about 60 points per circuit
        freqs = [float(r["f"]) for r in rows]
        spice = ngspice_at(netlist, freqs)
        d_db = d_deg = 0.0
        for r, v in zip(rows, spice):
            db = 20 * math.log10(abs(v))
            deg = math.degrees(cmath.phase(v))
            ph = float(r[col + "_deg"])
            diff = (ph - deg + 180) % 360 - 180  # the program folds phases below -180 deg
            d_db = max(d_db, abs(float(r[col + "_dB"]) - db))
            d_deg = max(d_deg, abs(diff))
        ok = d_db < 0.01 and d_deg < 0.05
        worst_ok &= ok
        print(f"{name}: {len(rows)} points, max |dB diff| = {d_db:.2e}, "
              f"max |deg diff| = {d_deg:.2e} {'ok' if ok else 'FAIL'}")
    return 0 if worst_ok else 1


if __name__ == "__main__":
    sys.exit(main())
