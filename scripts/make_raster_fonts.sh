#!/bin/sh
# Writes src/platform/raster_font_data.cpp, the bitmap faces cirvo-cli prints its pictures in,
# from the faces the windows use (fonts-dejavu-core), drawn by the program's Qt surface. Needs a
# build with the program (default build/, or give its folder). Run it again only when the plot
# pictures' fonts change; the result is committed, so building needs neither Qt nor font files.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O1 -fPIC -I "$root/src" -I "$root/app" "$root/scripts/make_raster_fonts.cpp" \
  "$build/libcirvo_qt.a" "$build/libcirvo_core.a" \
  $(pkg-config --cflags --libs Qt6Widgets Qt6PrintSupport) -o "$out/make_raster_fonts"
QT_QPA_PLATFORM=offscreen "$out/make_raster_fonts" "$root/src/platform/raster_font_data.cpp"
