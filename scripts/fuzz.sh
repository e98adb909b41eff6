#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang 14 (AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ (or $FUZZ_BUILD_DIR) and runs them all in parallel for SECONDS of wall-clock time
# (default 60) on their seed corpora in fuzz/corpus/<target>/, with the dictionary of their file
# layout from fuzz/dict/. Fails on any crash, hang, memory fault or undefined behaviour; the
# offending input is left in build-fuzz/artifacts/.
#
# The cores (FUZZ_CORES, default all) are shared out evenly: each target gets SECONDS x cores /
# targets seconds of fuzzing, as one process or, with more cores than targets, as several at once
# on one corpus; with fewer cores some targets run one after another (a share may be split in
# two, the later part going on from the corpus the earlier part found). A target named twice in
# FUZZ_TARGETS gets two shares.
#   bash scripts/fuzz.sh                  # a minute on all cores
#   bash scripts/fuzz.sh 5                # the short pass of CI
#   FUZZ_CORES=6 nice -n 10 bash scripts/fuzz.sh 3600   # the long campaign (see the README)
#   FUZZ_TARGETS="notation_fuzz circuit_read_fuzz" bash scripts/fuzz.sh 30
# Each run's log is build-fuzz/logs/<target>.<core>-<piece>.<seconds>.log; the summary gives per target
# the executions, executions per second of one core and per second of processor time it was
# given (the two differ on a busy machine), and libFuzzer's final coverage (cov: edges, ft:
# features).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
cores=${FUZZ_CORES:-$(nproc)}
if ! [[ "$seconds" =~ ^[0-9]+$ && "$seconds" -ge 1 ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]  (a whole number of seconds, at least 1)" >&2
  exit 2
fi
if ! [[ "$cores" =~ ^[0-9]+$ && "$cores" -ge 1 ]]; then
  echo "FUZZ_CORES must be a whole number of at least 1" >&2
  exit 2
fi

# The fuzz build needs clang 14 with its runtime libraries, which the normal build does not, and
# zlib's header, as the core's picture writer does (CI runs this before the other scripts).
packages=(cmake make clang-14 libclang-rt-14-dev zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq </dev/null
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "$cores" >/dev/null

# The longest input worth trying for each target (a little above its largest real file).
max_len_of() {
  case "$1" in
    notation_fuzz) echo 256 ;;
    pbm_fuzz) echo 4096 ;;
    clipboard_* | freq_*) echo 4096 ;;  # a paste takes at most 100 rows
    library_* | wave_*) echo 8192 ;;
    *) echo 32768 ;;
  esac
}

# The dictionary of the layout each target reads.
dict_of() {
  case "$1" in
    circuit_*) echo fuzz/dict/circuit.dict ;;
    clipboard_*) echo fuzz/dict/clipboard.dict ;;
    library_*) echo fuzz/dict/library.dict ;;
    wave_*) echo fuzz/dict/wave.dict ;;
    notation_*) echo fuzz/dict/notation.dict ;;
    pbm_*) echo fuzz/dict/pbm.dict ;;
  esac
}

shares=(${FUZZ_TARGETS:-$(cd fuzz && ls ./*_fuzz.cpp | sed 's|^\./||; s|\.cpp$||')})
targets=$(printf '%s\n' "${shares[@]}" | awk '!seen[$0]++')
for t in $targets; do
  if [ ! -x "$build_dir/$t" ]; then
    echo "no fuzz target $t in $build_dir" >&2
    exit 2
  fi
done

# Share out cores x seconds: the shares are laid end to end over the cores, each core filled to
# the full time before the next is begun, so the run ends after SECONDS. A share no longer than
# SECONDS that is split runs at the end of one core and the start of the next, never twice at
# once. plan[c] holds the "target:seconds" pieces of core c, each at least a second (libFuzzer
# takes 0 as "no limit").
n=${#shares[@]}
budget=$((seconds * cores))
declare -a plan
core=0
room=$seconds
given=0
for ((i = 0; i < n; i++)); do
  # The share of target i, with the remainder spread so that the shares add up to the budget.
  share=$(((i + 1) * budget / n - given))
  given=$((given + share))
  while [ "$share" -gt 0 ] && [ "$core" -lt "$cores" ]; do
    piece=$((share < room ? share : room))
    plan[core]="${plan[core]:-} ${shares[i]}:$piece"
    share=$((share - piece))
    room=$((room - piece))
    if [ "$room" -eq 0 ]; then
      core=$((core + 1))
      room=$seconds
    fi
  done
done

# A smaller quarantine than the default 256 MB: a use after free within one input is still
# caught, and the memory freed by earlier inputs is reused instead of faulted in afresh.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
logs=$build_dir/logs
rm -rf "$logs"
mkdir -p "$build_dir/artifacts" "$logs"
for t in $targets; do mkdir -p "$build_dir/corpus/$t" "fuzz/corpus/$t"; done

# One core: its pieces one after another. A target that failed is not run again.
run_core() {
  local c=$1 item t secs log status piece=0
  for item in ${plan[c]:-}; do
    piece=$((piece + 1))
    t=${item%%:*}
    secs=${item##*:}
    [ "$secs" -ge 1 ] || continue
    if compgen -G "$logs/$t.*.failed" >/dev/null; then continue; fi
    # One log per piece: a core may run two pieces of one target.
    log=$logs/$t.$c-$piece.$secs.log
    status=0
    local dict_args=()
    local dict
    dict=$(dict_of "$t")
    if [ -n "$dict" ] && [ -f "$dict" ]; then dict_args=(-dict="$dict"); fi
    # What the run finds goes to build-fuzz/corpus/<target>; the seeds stay as they are. The
    # processor time it had is kept too: on a busy machine it is what the rate depends on.
    local TIMEFORMAT='%U %S'
    { time "$build_dir/$t" "$build_dir/corpus/$t" "fuzz/corpus/$t" "${dict_args[@]}" \
      -max_total_time="$secs" -max_len="$(max_len_of "$t")" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build_dir/artifacts/$t-" >"$log" 2>&1 \
      || status=$?; } 2>"$log.cpu"
    echo "$status" >"$log.status"
    if [ "$status" -ne 0 ]; then touch "$logs/$t.$c.failed"; fi
  done
}

echo "== fuzzing ${n} shares of ${seconds} s x ${cores} cores: $(echo $targets | wc -w) targets"
pids=()
for ((c = 0; c < cores; c++)); do
  if [ -n "${plan[c]:-}" ]; then
    run_core "$c" &
    pids+=($!)
  fi
done
for p in "${pids[@]}"; do wait "$p" || true; done

failed=()
echo "== fuzz summary (executions, per second of one core and of processor time, final coverage)"
for t in $targets; do
  runs=0
  secs=0
  cpu=0
  cov=0
  ft=0
  status=0
  for log in "$logs/$t".*.log; do
    [ -f "$log" ] || continue
    s=${log%.log}
    secs=$((secs + ${s##*.}))
    r=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1 || true)
    runs=$((runs + ${r:-0}))
    # User and system seconds, to the millisecond.
    ms=$(awk '{printf "%d", ($1 + $2) * 1000}' "$log.cpu" 2>/dev/null || echo 0)
    cpu=$((cpu + ${ms:-0}))
    line=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
    c=$(echo "$line" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    f=$(echo "$line" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
    [ "${c:-0}" -gt "$cov" ] && cov=$c
    [ "${f:-0}" -gt "$ft" ] && ft=$f
    st=$(cat "$log.status" 2>/dev/null || echo 1)
    if [ "$st" -ne 0 ]; then
      status=$st
      grep -E 'ERROR|SUMMARY|does not hold|runtime error|Test unit written' "$log" | head -20 || true
      echo "   $t FAILED (exit $st); full log: $log"
    fi
  done
  per_second=$((secs > 0 ? runs / secs : 0))
  per_cpu_second=$((cpu > 0 ? runs * 1000 / cpu : 0))
  printf '   %-22s %12d runs in %6d s  %7d/s  %7d/cpu-s  cov: %d ft: %d  exit %d\n' \
    "$t" "$runs" "$secs" "$per_second" "$per_cpu_second" "$cov" "$ft" "$status"
  if [ "$status" -ne 0 ]; then failed+=("$t"); fi
done

total=$(echo $targets | wc -w)
echo "fuzz: $((total - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}"
  exit 1
fi
