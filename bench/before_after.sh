#!/bin/sh
# The speed of this build against an earlier commit, side by side in one run: the calculation
# step's cost at 2, 5, 10, 20 and 25 states against a bare loop of the same multiply-adds
# (timestep_bench), the window's passes per second on the bridge example under Xvfb
# (scope_repeat_xvfb.sh) and the frequency sweep against ngspice on RC ladders of 5, 20 and 25
# states (cli_vs_ngspice.py, the CSV written to a redirected standard output as ngspice writes
# its own, not synced to the disk). The runs alternate between the two builds, so load on the
# machine slows both alike; the load is printed before and after.
#
# usage: bench/before_after.sh BASE_COMMIT [BUILD_DIR]   (default: build)
# The earlier commit is checked out as a detached worktree under $CIRVO_BASE_DIR (default
# /tmp/cirvo-base-COMMIT) and built there with this tree's timestep_bench.cpp, so both builds
# run the same benchmark against their own engine.
set -eu

[ $# -ge 1 ] || { echo "usage: $0 BASE_COMMIT [BUILD_DIR]" >&2; exit 2; }
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SHA=$(git -C "$ROOT" rev-parse --short "$1")
BUILD=${2:-build}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
BASE=${CIRVO_BASE_DIR:-/tmp/cirvo-base-$SHA}
JOBS=${JOBS:-6}

if [ ! -d "$BASE" ]; then
  git -C "$ROOT" worktree add --detach "$BASE" "$SHA" >/dev/null
fi
cp "$ROOT/bench/timestep_bench.cpp" "$BASE/bench/timestep_bench.cpp"
cmake -S "$BASE" -B "$BASE/build" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$BASE/build" -j "$JOBS" --target timestep_bench scope_repeat_bench cirvo-cli \
  >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target timestep_bench scope_repeat_bench cirvo-cli >/dev/null

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
echo "before: $SHA ($BASE/build)   after: $(git -C "$ROOT" rev-parse --short HEAD) ($BUILD)"
echo "load before: $(uptime)"

echo
echo "== calculation step, ns per step (best of 3 alternating runs)"
for round in 1 2 3; do
  for side in before after; do
    dir=$BUILD
    [ $side = before ] && dir=$BASE/build
    "$dir/timestep_bench" --benchmark_filter='BM_(TimeStep|BareStepLoop)/(2|5|10|20|25)$' \
      --benchmark_min_time=0.3 --benchmark_format=json >"$TMP/step_${side}_$round.json" \
      2>/dev/null
  done
done
python3 - "$TMP" <<'PY'
import glob, json, os, sys
best = {}
for path in glob.glob(os.path.join(sys.argv[1], "step_*.json")):
    side = os.path.basename(path).split("_")[1]
    for r in json.load(open(path))["benchmarks"]:
        name, n = r["name"].split("/")
        key = (side, name, int(n))
        best[key] = min(best.get(key, float("inf")), r["ns_per_step"])
print("%6s %9s %16s %16s %8s" % ("states", "bare", "before (x bare)", "after (x bare)", "gain"))
for n in (2, 5, 10, 20, 25):
    bare = min(best[(s, "BM_BareStepLoop", n)] for s in ("before", "after"))
    b, a = best[("before", "BM_TimeStep", n)], best[("after", "BM_TimeStep", n)]
    print("%6d %7.1fns %8.1fns %5.2fx %8.1fns %5.2fx %7.2fx" % (n, bare, b, b / bare, a, a / bare,
                                                              b / a))
PY

echo
echo "== the window: passes per second on the bridge example (scope_repeat_xvfb.sh)"
for round in 1 2; do
  for side in before after; do
    dir=$BUILD
    [ $side = before ] && dir=$BASE/build
    printf '%-7s %s\n' "$side" \
      "$(sh "$ROOT/bench/qt/scope_repeat_xvfb.sh" "$dir" | grep -E 'once per frame')"
  done
done

echo
echo "== frequency sweep, 1001 points, against ngspice (also1 = before)"
for n in 5 20 25; do
  python3 "$ROOT/bench/cli_vs_ngspice.py" "$BUILD" --repeat 9 --stdout --only "freq-${n}s" \
    --also "$BASE/build/cirvo-cli" | grep -E "^freq"
done
echo
echo "load after: $(uptime)"
