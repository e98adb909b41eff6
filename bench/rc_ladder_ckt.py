#!/usr/bin/env python3
"""Writes an RC ladder of N sections (N states) as a circuit file: a sine source, N series
resistors of 1 kohm drawn in rows of up to 14, a 100 nF capacitor to ground after each, probe 1
on the last capacitor. For timing the frequency sweep against ngspice at a chosen size.

usage: bench/rc_ladder_ckt.py N OUT.ckt
"""
import sys

R, C, V, WIRE_GROUND, LABEL = 2, 3, 6, 10, 11
PER_ROW = 14


def ladder(n):
    rows = []
    top = 2
    rows.append((-(16 * top), V, 0, "Sine1"))  # vertical at column 0: terminals 1 and 17 below
    rows.append((16 * (top + 1) + 1, WIRE_GROUND, 0, ""))
    col = 1
    for k in range(1, n + 1):
        if col > PER_ROW:  # on to the next row, joined by a label
            label = "ABCDEFGHIJKLMNOP"[top // 3]
            rows.append((16 * top + col, LABEL, 0, label))
            top += 3
            col = 1
            rows.append((16 * top + col, LABEL, 0, label))
        rows.append((16 * top + col, R, 0, "1k"))  # terminals col and col + 1
        rows.append((-(16 * top + col), C, 1 if k == n else 0, "100n"))  # col + 1 and below
        rows.append((16 * (top + 1) + col + 1, WIRE_GROUND, 0, ""))
        col += 1
    return rows


def circuit_file(rows):
    settings = ["0"] + ["1V,-3"] * 6 + ["10m", "2", "1", "1", "1k", "220", "220", "SINE1", "0",
                                        "6", "-90", "90", "1", "0", "0"] + [""] * 9
    lines = [f'"CRV",6,{len(rows)},{len(rows)},16,16,"RC ladder"']
    lines += [f'{loc},{kind},{label},"{text}"' for loc, kind, label, text in rows]
    lines += ["2"] + ["0"] * 8  # probe 1: a voltage
    lines += [f'"{s}"' for s in settings]
    for name in ["SINE1", "*", "*", "*"]:
        items = ["50", "0", "1", "0"] if name != "*" else ["", "", "", ""]
        lines += [f'"{name}"'] + [f'"{s}"' for s in items]
    lines += [f"0,{len(rows)}"] * 6
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[2], "w") as fh:
        fh.write(circuit_file(ladder(int(sys.argv[1]))))
