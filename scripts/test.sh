#!/usr/bin/env bash
# Sets everything up and runs all tests twice: a normal build (build/) and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

BUILD_DIR=build bash scripts/build.sh
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

BUILD_DIR=build-sanitize bash scripts/build.sh -DCIRVO_SANITIZE=ON -DCIRVO_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j "$jobs" --timeout 900)
