#!/usr/bin/env bash
# Sets everything up and starts the program on an example circuit.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
circuit=${1:-data/examples/rc_lowpass.ckt}
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/cirvo "$circuit"
fi
exec build/cirvo "$circuit"
