#!/usr/bin/env bash
# Checks a built Debian package as a distribution would: lintian (every tag, pedantic ones
# too), the AppStream metainfo with appstreamcli, the desktop entry with desktop-file-validate,
# the copyright file in the Debian format, and the completion file's place. Fails on any lintian error or warning and on any validator
# complaint; the informational and pedantic tags are listed. Installs its tools when missing.
# Usage: bash scripts/check_package.sh [build/cirvo_<version>_<arch>.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh lintian appstream desktop-file-utils bash-completion python3-debian
deb=${1:-$(ls build/cirvo_*.deb)}
work=$(mktemp -d "${TMPDIR:-/tmp}/cirvo_check_XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# lintian warns when run as root, which CI is; the tags are what counts.
lintian -I -E --pedantic "$deb" >"$work/lintian" 2>"$work/lintian.err" || true
if grep -v "running with root privileges is not recommended" "$work/lintian.err" | grep -q .; then
  cat "$work/lintian.err"
  failed=1
fi
errors=$(grep -c '^E: ' "$work/lintian" || true)
warnings=$(grep -c '^W: ' "$work/lintian" || true)
infos=$(grep -c '^I: ' "$work/lintian" || true)
pedantic=$(grep -c '^P: ' "$work/lintian" || true)
cat "$work/lintian"
echo "lintian $(basename "$deb"): $errors errors, $warnings warnings, $infos info, $pedantic pedantic"
[ "$errors" = 0 ] && [ "$warnings" = 0 ] || failed=1

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
metainfo=$(ls "$usr"/share/metainfo/*.metainfo.xml)
if appstreamcli validate --no-net "$metainfo"; then :; else failed=1; fi
if desktop-file-validate "$usr/share/applications/cirvo.desktop"; then
  echo "desktop-file-validate cirvo.desktop: clean"
else
  failed=1
fi
# The copyright file in the Debian format, read strictly; each of its patterns names files of
# the project, and each licence it names has its text.
if /usr/bin/python3 - "$usr/share/doc/cirvo/copyright" <<'PY'; then :; else failed=1; fi
import glob, sys
from debian import copyright
with open(sys.argv[1]) as f:
    parsed = copyright.Copyright(f, strict=True)
texts = {p.license.synopsis for p in parsed.all_license_paragraphs()}
problems = []
for paragraph in parsed.all_files_paragraphs():
    for pattern in paragraph.files:
        if not glob.glob(pattern, recursive=True):
            problems.append("no file matches " + pattern)
    licence = paragraph.license
    if not licence.text and licence.synopsis not in texts:
        problems.append("no text of the licence " + licence.synopsis)
for problem in problems:
    print("FAIL: copyright: " + problem)
if not problems:
    print("copyright: the Debian format, %d files paragraphs" % len(list(parsed.all_files_paragraphs())))
sys.exit(1 if problems else 0)
PY
completions=$(pkg-config --variable=completionsdir bash-completion 2>/dev/null ||
              echo /usr/share/bash-completion/completions)
if [ -f "$work/root$completions/cirvo-cli" ]; then
  echo "bash completion: ${completions#/usr/}/cirvo-cli"
else
  echo "FAIL: no bash completion in $completions"
  failed=1
fi

[ "$failed" = 0 ] || { echo "FAIL: the package check"; exit 1; }
echo "package checked"
