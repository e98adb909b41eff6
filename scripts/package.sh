#!/usr/bin/env bash
# Builds the Debian package cirvo_<version>_<arch>.deb in build/ (or $BUILD_DIR): configures
# the build for the /usr prefix, builds what is missing and runs cpack -G DEB, which finds the
# package's dependencies from the shared libraries the binaries use (dpkg-shlibdeps).
# Extra arguments go to cmake. Install the result with: sudo apt-get install ./build/cirvo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_INSTALL_PREFIX=/usr "$@" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}"
rm -f "$build_dir"/cirvo_*.deb
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/cirvo_*.deb
