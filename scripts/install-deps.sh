#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, only when missing.
# Packages named as arguments are installed too (the tools of one step, such as the package
# checks). Non-interactive; run as root (or with sudo available). Waits while another apt or
# dpkg holds the package database instead of failing.
set -euo pipefail

packages=(cmake g++ make qt6-base-dev libgl-dev zlib1g-dev googletest libgtest-dev libbenchmark-dev
          xvfb xauth ngspice poppler-utils fonts-dejavu-core python3
          dpkg-dev file man-db acl attr
          python3-dev python3-pybind11 pybind11-dev python3-numpy python3-pytest "$@")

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
# Up to ten minutes for the lock of the package database (dpkg's).
apt_options=(-o DPkg::Lock::Timeout=600)
# apt-get update takes the lock of the package lists, for which that option does not wait:
# it is tried again while another apt holds that lock, for as long.
for ((try = 1; ; try++)); do
  if log=$("${sudo_cmd[@]}" apt-get "${apt_options[@]}" update -qq </dev/null 2>&1); then
    [ -z "$log" ] || echo "$log"
    break
  fi
  if [[ $log == *"Could not get lock"* ]] && ((try < 120)); then
    [ "$try" = 1 ] && echo "Waiting for another apt to release the package lists..."
    sleep 5
    continue
  fi
  echo "$log" >&2
  exit 1
done
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
