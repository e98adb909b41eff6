#!/bin/sh
# Takes the documentation's pictures of the circuit window (bridge rectifier, also zoomed to fit a
# larger window), the oscilloscope after "Repeat" and the frequency window at 100 % and 200 % on a
# virtual X screen, and the windows under a dark desktop theme, and copies them to docs/. Run
# after a build in build/; needs xvfb-run.
set -e
cd "$(dirname "$0")/.."
for scale in 1 2; do
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 1600x1000x24" \
    build/cirvo_qt_tests --gtest_filter='WindowShots.*'
done
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
  build/cirvo_qt_tests --gtest_filter='DarkTheme.*'
for window in main main-zoom about scope freq calculator generators help; do
  cp "build/screenshots/dark/$window.png" "docs/screenshot-$window-dark.png"
done
for percent in 100 200; do
  for window in main scope freq; do
    cp "build/screenshots/$percent/$window.png" "docs/screenshot-$window-$percent.png"
  done
  # Only where the virtual screen has room for more than 100 %.
  if [ -f "build/screenshots/$percent/main-zoom.png" ]; then
    cp "build/screenshots/$percent/main-zoom.png" "docs/screenshot-main-zoom-$percent.png"
  fi
done
