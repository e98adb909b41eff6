#!/usr/bin/env bash
# scripts/install-deps.sh against a stand-in apt-get: it waits while another apt holds the
# package lists (apt-get update tried again), asks apt-get install to wait for dpkg's lock,
# installs the packages named as arguments, and fails at once on any other fault.
# Usage: install_deps_lock_test.sh SOURCE_DIR
set -uo pipefail
script=$1/scripts/install-deps.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/cirvo_deps_XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/bin"
# Every package is installed but the ones named in $work/missing.
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
for package; do :; done  # the last argument
for p in $(cat "$FAKE_DIR/missing"); do [ "$p" = "$package" ] && exit 1; done
printf 'install ok installed'
SH
# apt-get update fails on the lock as often as $work/locked says, then as $work/update_fault
# says; every call is logged.
cat >"$work/bin/apt-get" <<'SH'
#!/bin/sh
echo "$*" >>"$FAKE_DIR/calls"
case " $* " in
  *" update "*)
    n=$(cat "$FAKE_DIR/locked")
    if [ "$n" -gt 0 ]; then
      echo $((n - 1)) >"$FAKE_DIR/locked"
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
      exit 100
    fi
    if [ -s "$FAKE_DIR/update_fault" ]; then cat "$FAKE_DIR/update_fault" >&2; exit 100; fi ;;
esac
exit 0
SH
printf '#!/bin/sh\nexit 0\n' >"$work/bin/sleep"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
export FAKE_DIR=$work PATH=$work/bin:$PATH

run() {  # locked-count update-fault missing-packages, then the script's arguments
  echo "$1" >"$work/locked"
  printf '%s' "$2" >"$work/update_fault"
  echo "$3" >"$work/missing"
  : >"$work/calls"
  shift 3
  bash "$script" "$@" >"$work/out" 2>&1
}

# Nothing missing: apt is not asked at all.
run 0 "" "" || fail "nothing missing failed: $(cat "$work/out")"
[ ! -s "$work/calls" ] || fail "apt-get called with nothing missing: $(cat "$work/calls")"

# Another apt holds the lists for three tries: the fourth update goes on to the install.
run 3 "" "cmake lintian" lintian || fail "a held lock ended the script: $(cat "$work/out")"
[ "$(grep -c ' update' "$work/calls")" = 4 ] || fail "update tries: $(cat "$work/calls")"
grep -q "Waiting for another apt" "$work/out" || fail "no word of the wait: $(cat "$work/out")"
install_call=$(grep ' install ' "$work/calls")
[[ $install_call == *"-o DPkg::Lock::Timeout="[1-9]*" install "* ]] ||
  fail "apt-get install does not wait for dpkg's lock: $install_call"
[[ " $install_call " == *" cmake lintian "* ]] || fail "not installed: $install_call"

# Another fault of apt-get update fails at once, with apt's message.
run 0 "E: The repository is not signed." "cmake" && fail "a failed update went unnoticed"
[ "$(grep -c ' update' "$work/calls")" = 1 ] || fail "a fault was retried: $(cat "$work/calls")"
grep -q "not signed" "$work/out" || fail "apt's message was lost: $(cat "$work/out")"
! grep -q ' install ' "$work/calls" || fail "installed after a failed update"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "install-deps.sh waits for the package database"
