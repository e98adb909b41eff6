#!/bin/sh
# Rewrites tests/data/cli_golden/digests.txt from a built cirvo-cli (default build/cirvo-cli).
# Do this only in a commit that means to change an output, and say which one.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=${1:-$root/build/cirvo-cli}
exec python3 "$root/tests/cli/cli_golden.py" --generate --cli "$cli" \
  --examples "$root/data/examples" --digests "$root/tests/data/cli_golden/digests.txt"
