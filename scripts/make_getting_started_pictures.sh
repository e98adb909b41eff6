#!/bin/sh
# Makes the pictures of the help page "Getting Started" (data/help/img/gs_*.png) by walking
# through the page in the program on a virtual X screen, and the picture of the page in the
# help viewer (docs/screenshot-getting-started.png). Run after a build in build/; needs xvfb-run.
set -e
cd "$(dirname "$0")/.."
shots=build/screenshots/getting_started
run() {
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
    build/cirvo_qt_tests --gtest_filter="GettingStartedShots.$1"
}
run AnRcLowPassFromAnEmptyWindowToTheBodePlot
for name in gs_source gs_generator gs_circuit gs_scope gs_freq; do
  cp "$shots/$name.png" data/help/img/
  cp "$shots/$name.png" build/help/img/  # the help the build's program shows
done
run ThePageInTheHelpViewer
cp "$shots/help_viewer.png" docs/screenshot-getting-started.png
