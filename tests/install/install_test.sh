#!/usr/bin/env bash
# The installed program: installs the build into a scratch DESTDIR with prefix /usr, then checks
# the layout, that the installed cirvo-cli gives the build folder's outputs from another working
# folder (and still does after the whole tree is moved), that the installed cirvo loads a
# circuit with generators offscreen, skips the per-user registration when the system one is
# there, and that the manual pages render without warnings.
# With the Python module built, the installed module is imported from another folder and gives
# the build folder's cirvo-cli numbers.
# Usage: install_test.sh BUILD_DIR WITH_APP(0|1) [PYTHON]
set -uo pipefail
build=$(cd "$1" && pwd)
tests=$(cd "$(dirname "$0")/.." && pwd)
with_app=$2
python=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/cirvo_install_XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

root=$work/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
usr=$root/usr

for f in bin/cirvo-cli share/cirvo/Gendata.txt share/cirvo/symbols/01.pbm \
         share/cirvo/help/index.html share/cirvo/icons/cirvo.png \
         share/cirvo/examples/gen_agc.ckt share/applications/cirvo.desktop \
         share/mime/packages/cirvo.xml share/icons/hicolor/scalable/apps/cirvo.svg \
         share/icons/hicolor/16x16/apps/cirvo.png share/icons/hicolor/256x256/apps/cirvo.png \
         share/man/man1/cirvo.1.gz share/man/man1/cirvo-cli.1.gz \
         share/icons/hicolor/scalable/mimetypes/application-x-cirvo-circuit.svg \
         share/icons/hicolor/48x48/mimetypes/application-x-cirvo-circuit.png \
         share/metainfo/invalid.cirvo.cirvo.metainfo.xml share/bash-completion/completions/cirvo-cli \
         share/doc/cirvo/copyright share/doc/cirvo/changelog.gz; do
  [ -f "$usr/$f" ] || fail "not installed: $f"
done
if [ "$with_app" = 1 ]; then [ -x "$usr/bin/cirvo" ] || fail "not installed: bin/cirvo"; fi
# Nothing beside the installed binaries: they must find share/cirvo themselves.
[ ! -e "$usr/bin/Gendata.txt" ] || fail "data beside the installed binaries"

# The same command from the build folder and installed, run from an unrelated working folder;
# the measured pass time is the only line that may differ.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || exit 1
export QT_QPA_PLATFORM=offscreen
same_output() {  # cli_dir label args...
  local installed=$1 label=$2
  shift 2
  "$build/cirvo-cli" "$@" >"$work/want" 2>"$work/want.err"
  local want_rc=$?
  "$installed/cirvo-cli" "$@" >"$work/got" 2>"$work/got.err"
  local got_rc=$?
  sed -i 's/^pass time: .*/pass time: (measured)/' "$work/want" "$work/got"
  if [ "$want_rc" != 0 ] || [ ! -s "$work/want" ]; then
    fail "$label: the build folder's run failed ($want_rc): $(cat "$work/want.err")"
  elif [ "$got_rc" != "$want_rc" ] || ! cmp -s "$work/want" "$work/got" ||
       ! cmp -s "$work/want.err" "$work/got.err"; then
    fail "$label: the installed run differs (exit $got_rc): $(head -c 300 "$work/got.err")"
    diff "$work/want" "$work/got" | head -5
  fi
}
examples=$usr/share/cirvo/examples
same_output "$usr/bin" "time readings" time "$examples/gen_agc.ckt"
same_output "$usr/bin" "time CSV" time "$examples/gen_agc.ckt" --csv -
same_output "$usr/bin" "time spectrum" time "$examples/bridge_rectifier.ckt" --set 0=1
same_output "$usr/bin" "freq CSV" freq "$examples/rlc_bandpass.ckt" --csv -

# Relocatable: the whole tree moved elsewhere still finds its data.
mv "$root" "$work/moved"
root=$work/moved
usr=$root/usr
examples=$usr/share/cirvo/examples
same_output "$usr/bin" "time CSV, moved tree" time "$examples/gen_agc.ckt" --csv -

# The Python module, installed into the prefix's dist-packages, finds the installed data from
# there (in the moved tree too) and gives cirvo-cli's curves.
if [ -n "$python" ]; then
  site=$(ls -d "$usr"/lib/python3*/dist-packages 2>/dev/null | head -n 1)
  if [ -z "$site" ] || [ ! -f "$site/cirvo/__init__.py" ] || ! ls "$site"/cirvo/_cirvo*.so >/dev/null 2>&1; then
    fail "the Python module was not installed under $usr/lib/python3*/dist-packages/cirvo"
  else
    "$build/cirvo-cli" freq "$examples/rlc_bandpass.ckt" --csv "$work/freq.csv"
    # CIRVO_PYTHON_PRELOAD: the sanitizer runtimes a sanitized module needs in the interpreter.
    if ! PYTHONPATH=$site LD_PRELOAD=${CIRVO_PYTHON_PRELOAD:-} "$python" - "$examples/rlc_bandpass.ckt" "$work/freq.csv" "$usr/share/cirvo" \
        >"$work/py.out" 2>&1 <<'PY'
import sys, os
import cirvo
path, csv, data = sys.argv[1:4]
assert os.path.dirname(cirvo.__file__).startswith(os.path.dirname(os.path.dirname(data))), cirvo.__file__
assert os.path.samefile(cirvo._cirvo._data_folder(), data), cirvo._cirvo._data_folder()
f = cirvo.Circuit(path).freq()
rows = [line.split(",") for line in open(csv).read().splitlines()]
assert rows[0] == ["f"] + [n + s for n in f.names for s in ("_dB", "_deg")], rows[0]
assert len(rows) - 1 == len(f.f), (len(rows), len(f.f))
for i, row in enumerate(rows[1:]):
    got = [f.f[i]] + [v for j in range(len(f.names)) for v in (f.gain_db[i, j], f.phase_deg[i, j])]
    for a, b in zip(got, map(float, row)):
        assert abs(a - b) <= 1e-8 * max(abs(b), 1e-300) or abs(a - b) < 1e-300, (i, a, b)
print("module ok")
PY
    then
      fail "the installed Python module: $(cat "$work/py.out")"
    fi
  fi
fi

if [ "$with_app" = 1 ]; then
  home=$work/home
  mkdir -p "$home"
  run_gui() {  # system data folders, then the arguments
    local system=$1
    shift
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_DATA_DIRS=$system \
      XDG_RUNTIME_DIR=$home timeout 60 "$usr/bin/cirvo" "$@" >"$work/gui.out" 2>"$work/gui.err"
  }
  # The installed package's entries are in the system data folder: no per-user copies.
  run_gui "$usr/share" --check-load "$examples/gen_agc.ckt"
  rc=$?
  if [ "$rc" != 0 ] || ! grep -q "^loaded $examples/gen_agc.ckt$" "$work/gui.out"; then
    fail "installed cirvo did not load the example ($rc): $(cat "$work/gui.out" "$work/gui.err")"
  fi
  grep -q "^data folder: $usr/share/cirvo$" "$work/gui.out" ||
    fail "installed cirvo used another data folder: $(cat "$work/gui.out")"
  grep -q "^caption: CIRVO:   gen_agc$" "$work/gui.out" || fail "caption: $(cat "$work/gui.out")"
  if grep -qi "gendata\|cannot open\|not found" "$work/gui.out" "$work/gui.err"; then
    fail "installed cirvo reported a data fault: $(cat "$work/gui.err")"
  fi
  [ ! -e "$home/data/applications/cirvo.desktop" ] ||
    fail "per-user desktop entry written beside the system-wide one"
  [ ! -e "$usr/share/cirvo/Cirvo-Lib" ] || fail "the installed data folder was written"
  # Without the system-wide entries the program registers the file type for the user.
  run_gui /nonexistent --check-load "$examples/rc_lowpass.ckt" ||
    fail "second start failed: $(cat "$work/gui.err")"
  grep -q "^Exec=\"$usr/bin/cirvo\" %f$" "$home/data/applications/cirvo.desktop" 2>/dev/null ||
    fail "no per-user desktop entry for the installed program without the system one"
  # That entry goes again at the next start that finds the system-wide one.
  run_gui "$usr/share" --check-load "$examples/rc_lowpass.ckt" ||
    fail "third start failed: $(cat "$work/gui.err")"
  [ ! -e "$home/data/applications/cirvo.desktop" ] && [ ! -e "$home/data/mime/packages/cirvo.xml" ] ||
    fail "the per-user entries stayed beside the system-wide ones"
  # The check is honest: without the generator data file it fails and says why.
  mv "$usr/share/cirvo/Gendata.txt" "$work/Gendata.txt"
  run_gui "$usr/share" --check-load "$examples/gen_agc.ckt"
  rc=$?
  if [ "$rc" = 0 ] || ! grep -q "Gendata.txt" "$work/gui.err"; then
    fail "a missing Gendata.txt went unnoticed ($rc): $(cat "$work/gui.out" "$work/gui.err")"
  fi
  mv "$work/Gendata.txt" "$usr/share/cirvo/Gendata.txt"
  [ "$("$usr/bin/cirvo" --version)" = "$("$usr/bin/cirvo-cli" --version | sed 's/^cirvo-cli/cirvo/')" ] ||
    fail "cirvo and cirvo-cli give different versions"
fi

# The manual pages render without a warning, in the strict form and the plain one.
for page in "$usr/share/man/man1/cirvo.1.gz" "$usr/share/man/man1/cirvo-cli.1.gz"; do
  strict=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  plain=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  [ -z "$strict$plain" ] || fail "$(basename "$page"): $strict$plain"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^SYNOPSIS" || fail "$(basename "$page") did not render"
done
# The pages carry the program's version.
version=$("$usr/bin/cirvo-cli" --version | sed 's/^cirvo-cli //')
for page in cirvo cirvo-cli; do
  zcat "$usr/share/man/man1/$page.1.gz" | grep -q "^\.TH .* \"cirvo $version\" " ||
    fail "$page.1 does not name version $version in its .TH line"
done
# The changelog's latest entry is this version's.
zcat "$usr/share/doc/cirvo/changelog.gz" | head -n 1 | grep -q "^cirvo ($version) " ||
  fail "changelog.gz does not start with version $version: $(zcat "$usr/share/doc/cirvo/changelog.gz" | head -n 1)"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/invalid.cirvo.cirvo.metainfo.xml" ||
  fail "the AppStream metainfo has no release $version"
# Its screenshots are the pictures in docs/, at their sizes.
shots=0
while read -r width height name; do
  shots=$((shots + 1))
  file "$tests/../docs/$name" 2>/dev/null | grep -q "PNG image data, $width x $height," ||
    fail "metainfo screenshot $name ($width x $height): $(file "$tests/../docs/$name")"
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/]*\.png\)</image>.*|\1 \2 \3|p' \
           "$usr/share/metainfo/invalid.cirvo.cirvo.metainfo.xml")
[ "$shots" -ge 1 ] || fail "the metainfo has no screenshot"
# The installed completion completes the installed tool.
bash "$tests/cli/completion_test.sh" "$usr/bin/cirvo-cli" \
  "$usr/share/bash-completion/completions/cirvo-cli" >"$work/completion.log" 2>&1 ||
  fail "installed bash completion: $(cat "$work/completion.log")"
# Every command the tool lists has its section in the manual page.
for command in $("$usr/bin/cirvo-cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF > 1 {print $1}'); do
  MANWIDTH=200 man -l "$usr/share/man/man1/cirvo-cli.1.gz" 2>/dev/null | grep -q "^   $command\b" ||
    fail "cirvo-cli(1) has no section for the command $command"
done

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "installed tree checked"
