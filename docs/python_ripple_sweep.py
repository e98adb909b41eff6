#!/usr/bin/env python3
"""Ripple of the bridge rectifier against its filter capacitor, with the cirvo module.

Loads data/examples/bridge_rectifier.ckt (a 15 V, 50 Hz bridge into 100 uF, 10 mH and a
filter capacitor C2 across the 100 ohm load), sweeps C2 from 100 uF to 4.7 mF (cirvo.sweep:
one time sweep per value, on every core), reads the peak-to-peak ripple of the output probe V2
over the last pass of each run and saves a figure of ripple against capacitance. The same one
value at a time: c.set_value("C2", value); c.time(passes=10).readings["V2"]["pkpk"].

  PYTHONPATH=build/python /usr/bin/python3 docs/python_ripple_sweep.py [ripple.png]

(Installed with the Debian package, plain `python3 docs/python_ripple_sweep.py` does; the
figure needs python3-matplotlib.)
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")  # no window: the figure goes to a file
import matplotlib.pyplot as plt
import numpy as np

import cirvo

HERE = os.path.dirname(os.path.abspath(__file__))
CIRCUIT = os.path.join(HERE, "..", "data", "examples", "bridge_rectifier.ckt")
if not os.path.isfile(CIRCUIT):  # the installed examples
    CIRCUIT = "/usr/share/cirvo/examples/bridge_rectifier.ckt"

CAPACITORS = ["100u", "150u", "220u", "330u", "470u", "680u", "1m", "1.5m", "2.2m", "3.3m",
              "4.7m"]
PASSES = 10  # the filter settles over the first passes; the readings are those of the last one


def farad(text):
    """The value of an engineering-notation text such as 470u or 1.5m."""
    scale = {"p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "k": 1e3, "M": 1e6}
    return float(text[:-1]) * scale[text[-1]] if text[-1] in scale else float(text)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "ripple.png"
    c = cirvo.Circuit(CIRCUIT)
    print(c.description)
    for ref, kind, text in c.refs():
        print("  %-9s %-18s %s" % (ref, kind, text))

    # One run per value, on every core, each on its own copy of the circuit.
    table = cirvo.sweep(c, vary={"C2": CAPACITORS}, passes=PASSES)
    ripple, mean = table["V2_pkpk"], table["V2_av"]
    for value, av, pkpk, message in zip(table["C2"], mean, ripple, table["message"]):
        print("C2 = %-5s  V2 average %6.3f V, ripple %.4f V pk-pk %s" % (value, av, pkpk, message))

    farads = np.array([farad(v) for v in CAPACITORS])
    fig, ax = plt.subplots(figsize=(7, 4.5))
    ax.loglog(farads * 1e6, ripple, "o-", color="#1f3f7f")
    ax.set_xlabel("C2 (uF)")
    ax.set_ylabel("ripple of V2 (V peak-to-peak)")
    ax.set_title("Bridge rectifier: output ripple against the filter capacitor")
    ax.grid(True, which="both", alpha=0.3)
    for x, y, label in zip(farads * 1e6, ripple, CAPACITORS):
        ax.annotate(label, (x, y), textcoords="offset points", xytext=(4, 4), fontsize=8)
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    print("figure written to", out)


if __name__ == "__main__":
    main()
