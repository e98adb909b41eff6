#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, only when missing.
# Non-interactive; run as root (or with sudo available).
set -euo pipefail

packages=(cmake g++ make qt6-base-dev libgl-dev zlib1g-dev googletest libgtest-dev libbenchmark-dev
          xvfb xauth ngspice poppler-utils fonts-dejavu-core python3
          dpkg-dev file man-db
          python3-dev python3-pybind11 pybind11-dev python3-numpy python3-pytest)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq </dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
