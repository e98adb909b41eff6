#!/bin/sh
# "Repeat" on the bridge rectifier example in a real window: the oscilloscope under Xvfb on the
# X11 platform, the window events served at every request of the sweep (every third point) and
# at most once per 16 ms frame, in one run of scope_repeat_bench; prints passes per second of
# both, their ratio and the machine's load.
#
# usage: bench/qt/scope_repeat_xvfb.sh [BUILD_DIR] [SHOT.png]   (default: build)
# With SHOT.png, a picture of the screen taken in the middle of a "Repeat" run is saved too.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-build}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
BENCH=$BUILD/scope_repeat_bench
[ -x "$BENCH" ] || { echo "$BENCH not built (CIRVO_BUILD_BENCH=ON)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run not found (package xvfb)" >&2; exit 1; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
if [ $# -ge 2 ]; then
  CIRVO_REPEAT_SHOT=$2
  export CIRVO_REPEAT_SHOT
fi

echo "load before: $(uptime)"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$BENCH" \
  --benchmark_filter=BM_RepeatInTheWindow --benchmark_repetitions=3 --benchmark_min_time=2 \
  --benchmark_out="$TMP/repeat.json" --benchmark_out_format=json >"$TMP/stdout" 2>"$TMP/stderr" ||
  { cat "$TMP/stderr" >&2; exit 1; }
grep -E "^(saved|could not save) " "$TMP/stderr" >&2 || true
echo "load after:  $(uptime)"

python3 - "$TMP/repeat.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def median(name):
    for r in runs:
        if r.get("run_name", "").startswith(name) and r.get("aggregate_name") == "median":
            return r
    sys.exit("no median for " + name)
every = median("BM_RepeatInTheWindow/0/")
framed = median("BM_RepeatInTheWindow/16/")
for label, r in (("every request", every), ("once per frame", framed)):
    print("%-15s %8.1f passes/s  %7.2f services/pass" % (label, r["passes/s"], r["services/pass"]))
print("ratio           %8.2fx" % (framed["passes/s"] / every["passes/s"]))
PY
