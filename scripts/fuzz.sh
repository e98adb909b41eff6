#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang 14 (AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ (or $FUZZ_BUILD_DIR) and runs each for SECONDS (default 60) on its seed corpus
# in fuzz/corpus/<target>/. Fails on any crash, hang, memory fault or undefined behaviour; the
# offending input is left in build-fuzz/artifacts/.
#   bash scripts/fuzz.sh            # a minute per target
#   bash scripts/fuzz.sh 600        # a longer local run
#   FUZZ_TARGETS="notation_fuzz" bash scripts/fuzz.sh 30
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}

# The fuzz build needs clang 14 with its runtime libraries; the normal build does not.
packages=(cmake make clang-14 libclang-rt-14-dev)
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
cmake --build "$build_dir" -j "$(nproc)" >/dev/null

# The longest input worth trying for each target (a little above its largest real file).
max_len_of() {
  case "$1" in
    notation_fuzz) echo 256 ;;
    pbm_fuzz) echo 4096 ;;
    library_fuzz) echo 8192 ;;
    *) echo 32768 ;;
  esac
}

targets=${FUZZ_TARGETS:-$(cd fuzz && ls ./*_fuzz.cpp | sed 's|^\./||; s|\.cpp$||')}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build_dir/artifacts"
failed=()
summary=()
for t in $targets; do
  seeds=fuzz/corpus/$t
  work=$build_dir/corpus/$t  # what the run finds goes here; the seeds stay as they are
  mkdir -p "$work" "$seeds"
  log=$build_dir/$t.log
  echo "== $t: ${seconds} s"
  status=0
  "$build_dir/$t" "$work" "$seeds" -max_total_time="$seconds" -max_len="$(max_len_of "$t")" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build_dir/artifacts/$t-" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1 || true)
  if [ "$status" -ne 0 ]; then
    failed+=("$t")
    grep -E 'ERROR|SUMMARY|does not hold|runtime error|Test unit written' "$log" | head -20 || true
    echo "   FAILED (exit $status); full log: $log"
  fi
  summary+=("$t: ${runs:-0} runs in ${seconds} s, exit $status")
done

echo "== fuzz summary"
printf '   %s\n' "${summary[@]}"
total=$(echo $targets | wc -w)
echo "fuzz: $((total - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}"
  exit 1
fi
