#!/bin/sh
# Fails when a program binary holds a test double's symbol (the scripted FakeHost, the
# RecordingSurface): those live in tests/support/ and are linked into tests and benchmarks only.
# Each argument is a binary to look at.
status=0
for bin in "$@"; do
  symbols=$(nm -C "$bin" 2>/dev/null) || { echo "$bin: nm failed"; status=1; continue; }
  # A stripped binary would pass for nothing: it must still show the core's names.
  if ! printf '%s\n' "$symbols" | grep -q 'cirvo::'; then
    echo "$bin: no cirvo symbols to look at (stripped?)"
    status=1
    continue
  fi
  found=$(printf '%s\n' "$symbols" | grep -E 'cirvo::(FakeHost|RecordingSurface)\b' | head -5)
  if [ -n "$found" ]; then
    echo "$bin: holds test doubles:"
    printf '%s\n' "$found"
    status=1
  else
    echo "$bin: no test double"
  fi
done
exit $status
