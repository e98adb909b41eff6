#!/usr/bin/env python3
"""Compares the state-space matrices printed by `cirvo-cli abcd` with ngspice's AC analysis.

usage: bench/abcd_ngspice_compare.py [BUILD_DIR]   (default: build)

Each case is a small circuit given once as a list of two-terminal parts. The script draws it as
a circuit file (every part on a vertical edge, its pins tied to their nodes by labels or ground),
reads A, B, C, D from `cirvo-cli abcd`, evaluates C (sI - A)^-1 B + D with A and B rescaled by
TimeScale, and compares every output and input with ngspice's AC analysis of the same netlist
(one AC run per source, the other sources at zero). ngspice gets the element values rounded to
single precision as the program holds them. Exits with 1 when the largest relative difference
exceeds 1e-7 (the matrices are printed with 9 digits), or when ngspice or cirvo-cli is missing.
"""
import cmath
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FREQS = [3.0, 30.0, 300.0, 3e3, 3e4, 3e5]

# kind numbers of the element table
R, C, L, V, I, VC, IC = 2, 3, 4, 6, 7, 8, 9

# (kind, node1, node2, value text, label); probes: (label, 2 voltage | 3 current).
CASES = [
    ("RLC ladder, parallel C (excess), current probe on L", [
        (V, 1, 0, "Sine1", 0),
        (R, 1, 2, "220", 0),
        (C, 2, 0, "1u", 0),
        (C, 0, 2, "470n", 0),
        (L, 2, 3, "10m", 1),
        (C, 3, 0, "2.2u", 2),
        (R, 3, 0, "1k", 3),
    ], [(1, 3), (2, 2), (3, 3)]),
    ("bridge with series inductors (excess), VCVS and a current source", [
        (V, 1, 0, "Sine1", 0),
        (R, 1, 2, "1k", 10),
        (L, 2, 4, "4.7m", 0),
        (L, 4, 3, "2.2m", 1),
        (C, 2, 0, "100n", 0),
        (R, 3, 0, "330", 2),
        (C, 2, 3, "47n", 0),
        (VC, 5, 0, "2.2,10", 0),
        (R, 5, 3, "4.7k", 3),
        (I, 0, 3, "Sine2", 0),
    ], [(1, 3), (2, 2), (3, 3)]),
    ("current-controlled current source, C loop of three", [
        (V, 1, 0, "Sine1", 0),
        (R, 1, 2, "680", 11),
        (C, 2, 0, "1u", 0),
        (C, 3, 0, "330n", 1),
        (C, 2, 3, "150n", 0),
        (R, 3, 0, "2.2k", 0),
        (IC, 3, 0, "-1.5,-11", 0),
        (L, 2, 4, "22m", 2),
        (R, 4, 0, "100", 0),
    ], [(1, 2), (2, 3)]),
]

SPICE_PREFIX = {R: "R", C: "C", L: "L"}
MULT = {"p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "k": 1e3, "M": 1e6, "G": 1e9}


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def value(text):
    """The value as the program holds it: the number rounded to single precision, times the
    multiplier, rounded again."""
    if text[-1] in MULT:
        return f32(f32(float(text[:-1])) * MULT[text[-1]])
    return f32(float(text))


def circuit_file(parts, probes):
    """Layout-6 circuit file text of the drawing."""
    rows = []

    def tie(node, loc):
        rows.append((loc, 10, 0, "") if node == 0 else (loc, 11, 0, "ABCDEFGHIJKLMNOP"[node - 1]))

    for e, (kind, n1, n2, text, label) in enumerate(parts):
        band, p = divmod(e, 7)
        col, top = 1 + 2 * p, 3 * band + 2
        rows.append((-(16 * top + col), kind, label, text))  # vertical, pin 1 on top
        tie(n1, 16 * top + col + 1)
        tie(n2, 16 * (top + 1) + col + 1)
    probe_kind = [0] * 10
    for label, kind in probes:
        probe_kind[label] = kind
    settings = ["0"] + ["1V,-3"] * 6 + ["10m", "2", "1", "1", "1k", "220", "220", "STEP", "0",
                                        "6", "-90", "90", "1", "0", "0"] + [""] * 9
    lines = [f'"CRV",6,{len(rows)},{len(rows)},16,16,""']
    lines += [f'{loc},{kind},{label},"{text}"' for loc, kind, label, text in rows]
    lines += [str(k) for k in probe_kind[1:]]
    lines += [f'"{s}"' for s in settings]
    for name in ["SINE1", "SINE2", "*", "*"]:
        items = ["50", "0", "1", "0"] if name != "*" else ["", "", "", ""]
        lines += [f'"{name}"'] + [f'"{s}"' for s in items]
    lines += [f"0,{len(rows)}"] * 6
    return "\n".join(lines) + "\n"


def cirvo_abcd(cli, ckt):
    out = subprocess.run([cli, "abcd", ckt], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"cirvo-cli abcd failed: {out.stderr.strip()}")
    lines = out.stdout.split("\n")
    head = {}
    i = 0
    while not lines[i].startswith("ABCD"):
        key, _, rest = lines[i].partition(" ")
        head.setdefault(key, []).append(rest)
        i += 1
    rows, cols = map(int, lines[i].split()[1:])
    mat = [[float(x) for x in lines[i + 1 + r].split()] for r in range(rows)]
    return (float(head["TimeScale"][0]), int(head["StateCount"][0]), int(head["InputCount"][0]),
            int(head["OutputCount"][0]), mat)


def solve(a, b):
    """Gaussian elimination with partial pivoting (complex)."""
    n = len(b)
    a = [row[:] for row in a]
    b = b[:]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(a[r][c]))
        a[c], a[p] = a[p], a[c]
        b[c], b[p] = b[p], b[c]
        for r in range(c + 1, n):
            f = a[r][c] / a[c][c]
            for k in range(c, n):
                a[r][k] -= f * a[c][k]
            b[r] -= f * b[c]
    x = [0j] * n
    for i in reversed(range(n)):
        x[i] = (b[i] - sum(a[i][k] * x[k] for k in range(i + 1, n))) / a[i][i]
    return x


def state_space(ts, n, ni, no, mat, f):
    s = 2j * cmath.pi * f
    h = [[0j] * ni for _ in range(no)]
    for k in range(ni):
        x = []
        if n:
            a = [[(s if i == j else 0) - ts * mat[i][j] for j in range(n)] for i in range(n)]
            x = solve(a, [ts * mat[i][n + k] for i in range(n)])
        for o in range(no):
            h[o][k] = mat[n + o][n + k] + sum(mat[n + o][j] * x[j] for j in range(n))
    return h


def spice_netlist(parts, active, sense):
    """Netlist with source `active` at AC 1; a 0 V sense source in series with every part whose
    current is probed or controls a source."""
    lines = ["* cirvo abcd check"]
    labels = {p[4]: (i, p) for i, p in enumerate(parts) if p[4]}
    for i, (kind, n1, n2, text, label) in enumerate(parts):
        a, b = f"n{n1}" if n1 else "0", f"n{n2}" if n2 else "0"
        if i in sense:
            lines.append(f"Vs{i} {a} s{i} DC 0")
            a = f"s{i}"
        if kind in SPICE_PREFIX:
            lines.append(f"{SPICE_PREFIX[kind]}{i} {a} {b} {value(text)!r}")
        elif kind in (V, I):
            ac = 1 if i == active else 0
            lines.append(f"{'V' if kind == V else 'I'}{i} {a} {b} DC 0 AC {ac}")
        else:
            gain, ref = text.split(",")
            j, ctrl = labels[abs(int(ref))]
            if int(ref) > 0:
                c1 = f"n{ctrl[1]}" if ctrl[1] else "0"
                c2 = f"n{ctrl[2]}" if ctrl[2] else "0"
                lines.append(f"{'E' if kind == VC else 'G'}{i} {a} {b} {c1} {c2} {value(gain)!r}")
            else:
                lines.append(f"{'H' if kind == VC else 'F'}{i} {a} {b} Vs{j} {value(gain)!r}")
    return "\n".join(lines) + "\n"


def ngspice(parts, probes, active, tmp):
    labels = {p[4]: i for i, p in enumerate(parts) if p[4]}
    sense = {labels[l] for l, k in probes if k == 3}
    sense |= {labels[abs(int(p[3].split(",")[1]))] for p in parts
              if p[0] in (VC, IC) and int(p[3].split(",")[1]) < 0}
    vectors = []
    for label, kind in probes:
        i = labels[label]
        n1, n2 = parts[i][1], parts[i][2]
        if kind == 3:
            vectors.append(f"i(Vs{i})")
        else:
            a = f"v(n{n1})" if n1 else "0"
            b = f"v(n{n2})" if n2 else "0"
            vectors.append(f"{a}-{b}" if n2 else a)
    lines = [spice_netlist(parts, active, sense), ".control", "set wr_singlescale",
             "option numdgt=15"]
    data = os.path.join(tmp, "out")
    for fi, f in enumerate(FREQS):
        lines.append(f"ac lin 1 {f!r} {f!r}")
        for vi, vec in enumerate(vectors):
            lines.append(f"let w{vi} = {vec}")
            lines.append(f"wrdata {data}.{fi}.{vi} w{vi}")
    lines += [".endc", ".end"]
    path = os.path.join(tmp, "c.cir")
    with open(path, "w") as fh:
        fh.write("\n".join(lines) + "\n")
    subprocess.run(["ngspice", "-b", path], capture_output=True)
    result = []
    for fi in range(len(FREQS)):
        row = []
        for vi in range(len(vectors)):
            with open(f"{data}.{fi}.{vi}") as fh:
                fields = fh.read().split()
            row.append(complex(float(fields[1]), float(fields[2])))
        result.append(row)
    return result


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    cli = os.path.join(build, "cirvo-cli")
    if not shutil.which("ngspice") or not os.path.exists(cli):
        print("ngspice or cirvo-cli missing", file=sys.stderr)
        return 1
    worst_all = 0.0
    with tempfile.TemporaryDirectory() as tmp:
        for title, parts, probes in CASES:
            ckt = os.path.join(tmp, "c.ckt")
            with open(ckt, "w") as fh:
                fh.write(circuit_file(parts, probes))
            ts, n, ni, no, mat = cirvo_abcd(cli, ckt)
            sources = [i for i, p in enumerate(parts) if p[0] == V] + \
                      [i for i, p in enumerate(parts) if p[0] == I]
            assert len(sources) == ni and len(probes) == no
            spice = [ngspice(parts, probes, src, tmp) for src in sources]
            worst = 0.0
            for fi, f in enumerate(FREQS):
                h = state_space(ts, n, ni, no, mat, f)
                for o in range(no):
                    for k in range(ni):
                        ref = spice[k][fi][o]
                        worst = max(worst, abs(h[o][k] - ref) / max(abs(ref), 1e-30))
            print(f"{title}: {n} states, {ni} inputs, {no} outputs; "
                  f"largest relative difference {worst:.2g}")
            worst_all = max(worst_all, worst)
    print(f"largest relative difference overall {worst_all:.2g}")
    return 0 if worst_all < 1e-7 else 1


if __name__ == "__main__":
    sys.exit(main())
