#!/usr/bin/env python3
"""ngspice's time on an exported deck whose switches repeat: their controls as the deck writes
them (PULSE sources, one per on interval of a period) against the same controls written out as
a PWL of every switching instant of every pass, the form decks had before.

usage: bench/spice_switch_control_time.py [--build build] [--passes 100] [--held] [CIRCUIT.ckt]
(default: the buck converter example). Besides the two times and deck sizes it prints the
largest difference between the two runs' traces, as a check that both computed the same thing.
"""
import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "spice"))
import spice_ngspice_check as check  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--passes", default="100")
    ap.add_argument("--held", action="store_true")
    ap.add_argument("circuit", nargs="?",
                    default=os.path.join(ROOT, "data", "examples", "buck_converter.ckt"))
    a = ap.parse_args()
    cli = os.path.join(a.build if os.path.isabs(a.build) else os.path.join(ROOT, a.build),
                       "cirvo-cli")
    args = [cli, "spice", a.circuit, "--passes", a.passes] + (["--held"] if a.held else [])
    p = subprocess.run(args, capture_output=True, text=True)
    if p.returncode != 0:
        print(p.stderr, file=sys.stderr)
        return 1
    deck = p.stdout
    expanded = check.pulse_as_pwl(deck)
    with tempfile.TemporaryDirectory(prefix="cirvo_bench_") as tmp:
        pulse, t_pulse = check.timed_ngspice(deck, tmp, "pulse")
        pwl, t_pwl = check.timed_ngspice(expanded, tmp, "pwl")
    step = check.held_step(deck)
    steps = int(round(check.tran_stop(deck) / step))
    worst = []
    for o in range(1, len(pulse["names"])):
        a_t, a_v = [r[0] for r in pulse["rows"]], [r[o] for r in pulse["rows"]]
        b_t, b_v = [r[0] for r in pwl["rows"]], [r[o] for r in pwl["rows"]]
        full = max(abs(v) for v in b_v) or 1
        diff = max(abs(check.interpolate(a_t, a_v, (k + check.SETTLE) * step) -
                       check.interpolate(b_t, b_v, (k + check.SETTLE) * step))
                   for k in range(0, steps, max(1, steps // 20000)))
        worst.append("%s %.2g %%" % (pulse["names"][o], 100 * diff / full))
    print("%s, %s passes%s: %d steps" % (os.path.basename(a.circuit), a.passes,
                                          " (held)" if a.held else "", steps))
    print("  PULSE controls: %7d bytes, ngspice %6.2f s" % (len(deck), t_pulse))
    print("  PWL controls:   %7d bytes, ngspice %6.2f s" % (len(expanded), t_pwl))
    print("  largest difference of the traces: " + ", ".join(worst))
    return 0


if __name__ == "__main__":
    sys.exit(main())
