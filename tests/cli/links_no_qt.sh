#!/bin/sh
# Fails when a binary needs Qt or a windowing library at load time: cirvo-cli runs where no
# display or desktop libraries are installed (its pictures are drawn on the core's raster).
# Each argument is a binary to look at.
status=0
for bin in "$@"; do
  needed=$(readelf -d "$bin" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') ||
    { echo "$bin: readelf failed"; status=1; continue; }
  if [ -z "$needed" ]; then
    echo "$bin: no libraries listed (not a dynamic binary?)"
    status=1
    continue
  fi
  found=$(printf '%s\n' "$needed" | grep -E '^lib(Qt|GL|EGL|X|xcb|wayland|fontconfig|freetype)')
  if [ -n "$found" ]; then
    echo "$bin: needs" $found
    status=1
  else
    echo "$bin: needs only" $needed
  fi
done
exit $status
