#!/bin/sh
# Times cirvo-cli's scope sweep of the bridge rectifier example against ngspice's transient
# analysis of the same circuit with the same (fixed, maximum) step, side by side.
#
# usage: bench/time_vs_ngspice.sh [BUILD_DIR] [PASSES]   (defaults: build, 10)
#
# The example sweeps at 10 ms/div with 5 calculations per pixel: 2400 steps of 41.667 us per
# pass of 0.1 s. Its diodes are two-valued resistors (0.1 ohm on, 10 kohm off, on while their
# own current is positive); in SPICE the same element is a voltage-controlled switch driven by
# its own voltage. Both runs start from rest. Besides the times, the mean output voltage over
# the last 0.1 s is printed from both as a check that the two computed the same thing.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
PASSES=${2:-10}
CLI=$BUILD/cirvo-cli
CKT=$ROOT/data/examples/bridge_rectifier.ckt
STEP=41.6666667u
STOP=$(awk "BEGIN { print $PASSES * 0.1 }")
FROM=$(awk "BEGIN { print ($PASSES - 1) * 0.1 }")

command -v ngspice >/dev/null || { echo "ngspice not found" >&2; exit 1; }
[ -x "$CLI" ] || { echo "$CLI not built" >&2; exit 1; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

cat >"$TMP/bridge.cir" <<EOF
* bridge rectifier with LC filter (data/examples/bridge_rectifier.ckt)
V1 a s SIN(0 15 50)
Rs s 0 1
S1 a p a p dsw
S2 n a n a dsw
S3 0 p 0 p dsw
S4 n 0 n 0 dsw
C1 p n 100u
L1 p q 10m
C2 q n 470u
RL q n 100
Eout o 0 q n 1
.model dsw sw(vt=0 vh=0 ron=0.1 roff=10k)
.tran $STEP $STOP 0 $STEP uic
.meas tran vavg avg v(o) from=$FROM to=$STOP
.end
EOF

now() { date +%s.%N; }

t0=$(now)
"$CLI" time "$CKT" --passes "$PASSES" >"$TMP/cirvo.txt"
t1=$(now)
ngspice -b "$TMP/bridge.cir" >"$TMP/ngspice.txt" 2>&1
t2=$(now)

CIRVO_AV=$(sed -n 's/^V2 .* av=\([^ ]*\) .*/\1/p' "$TMP/cirvo.txt")
SPICE_AV=$(sed -n 's/^vavg *= *\([^ ]*\).*/\1/p' "$TMP/ngspice.txt")
awk -v p="$PASSES" -v a="$t0" -v b="$t1" -v c="$t2" -v ca="$CIRVO_AV" -v sa="$SPICE_AV" 'BEGIN {
  steps = p * 2400
  printf "bridge rectifier, %d passes = %.1f s simulated, %d steps of 41.667 us\n", p, p * 0.1, steps
  printf "%-10s %10s %12s %18s\n", "program", "wall s", "us/step", "mean V(out) last 0.1 s"
  printf "%-10s %10.3f %12.3f %18s\n", "cirvo-cli", b - a, (b - a) * 1e6 / steps, ca
  printf "%-10s %10.3f %12.3f %18s\n", "ngspice", c - b, (c - b) * 1e6 / steps, sa
}'
