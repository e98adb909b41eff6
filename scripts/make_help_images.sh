#!/bin/sh
# Makes the pictures of the help pages (data/help/img) from the symbol files, which the help
# viewer cannot show itself. Needs ImageMagick's convert. Run it after make_symbols.py.
set -e
cd "$(dirname "$0")/.."
mkdir -p data/help/img
for i in 01 02 03 04 05 06 07 08 09 10 11 12; do
  convert "data/symbols/$i.pbm" -scale 200% "data/help/img/sym$i.png"
done
convert data/symbols/toolbar.pbm -scale 200% data/help/img/toolbar.png
