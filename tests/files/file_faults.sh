#!/bin/bash
# Saves circuits (cirvo-cli save), libraries (the library dialog's Add) and wave files (the
# wave file export) onto hostile and unlucky targets, as root and as an ordinary user: a FIFO,
# a device node, a symlink, a dangling symlink, a hard-linked file, symlinks planted at guessed
# temporary names, a writable file in a read-only folder, a write-protected file and a full
# tmpfs. Each case must end with the old content intact or the new content complete, the
# right message, and nothing outside the target touched. Then a loop kills `cirvo-cli save` at
# random moments and checks that the target is always one whole circuit.
#
# usage: file_faults.sh CIRVO-CLI FILE-FAULT-WRITER EXAMPLES-FOLDER
set -u
CLI=$1
WRITER=$2
EXAMPLES=$3
NOBODY=65534

failures=0
checks=0
work=$(mktemp -d /tmp/cirvo-file-faults-XXXXXX)
chmod 755 "$work"
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() {  # check WHAT CONDITION...
  local what=$1
  shift
  checks=$((checks + 1))
  if ! "$@"; then fail "$what"; fi
}

users=(root)
if [ "$(id -u)" -eq 0 ]; then
  users+=(nobody)
else
  echo "note: not run as root: every case runs as $(id -un) only (no root run, no device node)"
  users=(self)
fi

# Runs a command as the given user.
as() {
  local who=$1
  shift
  if [ "$who" = nobody ]; then
    setpriv --reuid=$NOBODY --regid=$NOBODY --clear-groups "$@"
  else
    "$@"
  fi
}

# The old and the new content of each kind of file, made by the writers themselves.
ref=$work/ref
mkdir "$ref"
cp "$EXAMPLES/rc_lowpass.ckt" "$ref/old.circuit"
cp "$EXAMPLES/gen_wave_file.ckt" "$ref/new.circuit"
"$WRITER" wave "$ref/old.wave" 1 || fail "reference wave file"
"$WRITER" wave "$ref/new.wave" 5 || fail "reference wave file"
"$WRITER" library "$ref/old.library" Old || fail "reference library"
cp "$ref/old.library" "$ref/new.library"
"$WRITER" library "$ref/new.library" New || fail "reference library"
# Where nothing stood, the library is made and holds the new entry alone.
"$WRITER" library "$ref/made.library" New || fail "reference library"
cp "$ref/new.circuit" "$ref/made.circuit"
cp "$ref/new.wave" "$ref/made.wave"
chmod 644 "$ref"/*
for kind in circuit wave library; do
  cmp -s "$ref/old.$kind" "$ref/new.$kind" && fail "the old and new $kind are the same"
done

# Writes the new content of KIND at TARGET as WHO; sets rc and msg, and fail_rc to the exit
# status of a refused write (cirvo-cli's "output not written" is 3).
write_new() {
  local who=$1 kind=$2 target=$3
  fail_rc=1
  case $kind in
    circuit)
      fail_rc=3
      msg=$(as "$who" timeout 20 "$CLI" save "$ref/new.circuit" "$target" 2>&1) ;;
    wave) msg=$(as "$who" timeout 20 "$WRITER" wave "$target" 5 2>&1) ;;
    library) msg=$(as "$who" timeout 20 "$WRITER" library "$target" New 2>&1) ;;
  esac
  rc=$?
}

# A fresh folder for one case, owned by the user who writes, with a victim file beside it
# that no save may touch.
fresh() {
  dir=$work/$1
  victim=$work/$1.victim
  mkdir -p "$dir"
  echo "victim of $1" >"$victim"
  chmod 666 "$victim"
  if [ "$who" = nobody ]; then chown $NOBODY:$NOBODY "$dir"; fi
}
own() {  # the user who writes owns these files
  if [ "$who" = nobody ]; then chown -h $NOBODY:$NOBODY "$@"; fi
}
listing() { (cd "$1" && ls -A | sort | tr '\n' ' '); }
victim_intact() { [ "$(cat "$victim")" = "victim of $1" ]; }
is_old() { cmp -s "$1" "$ref/old.$kind"; }
is_new() { cmp -s "$1" "$ref/new.$kind"; }
says() { printf '%s' "$msg" | grep -Eq "$1"; }

tmpfs_note=""
for who in "${users[@]}"; do
  for kind in circuit wave library; do
    c="$who-$kind"

    # A FIFO: refused at once (it used to block the save for ever), still a FIFO.
    fresh "$c-fifo"
    mkfifo "$dir/t"
    own "$dir/t"
    write_new "$who" "$kind" "$dir/t"
    check "$c fifo: exit $fail_rc ($rc: $msg)" [ "$rc" -eq "$fail_rc" ]
    check "$c fifo: message ($msg)" says "is not a (regular|plain) file"
    check "$c fifo: still a FIFO" [ -p "$dir/t" ]
    check "$c fifo: nothing else made" [ "$(listing "$dir")" = "t " ]

    # A device node made in the folder: refused, the node stays (as root a save used to
    # replace it with a regular file).
    if [ "$who" != self ]; then
      fresh "$c-device"
      mknod "$dir/t" c 1 3
      own "$dir/t"
      write_new "$who" "$kind" "$dir/t"
      check "$c device: exit $fail_rc ($rc: $msg)" [ "$rc" -eq "$fail_rc" ]
      check "$c device: message ($msg)" says "is not a (regular|plain) file"
      check "$c device: still the device" [ -c "$dir/t" ]
      check "$c device: nothing else made" [ "$(listing "$dir")" = "t " ]
    fi

    # A symlink: the file it points to is replaced, the link stays.
    fresh "$c-symlink"
    cp "$ref/old.$kind" "$dir/real"
    ln -s real "$dir/t"
    own "$dir/real" "$dir/t"
    write_new "$who" "$kind" "$dir/t"
    check "$c symlink: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
    check "$c symlink: still a link" [ -L "$dir/t" ]
    check "$c symlink: the file it names is new" is_new "$dir/real"
    check "$c symlink: nothing else made" [ "$(listing "$dir")" = "real t " ]

    # A dangling symlink: the file it names is made.
    fresh "$c-dangling"
    ln -s made "$dir/t"
    own "$dir/t"
    write_new "$who" "$kind" "$dir/t"
    check "$c dangling: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
    check "$c dangling: still a link" [ -L "$dir/t" ]
    check "$c dangling: the file it names is made" cmp -s "$dir/made" "$ref/made.$kind"
    check "$c dangling: nothing else made" [ "$(listing "$dir")" = "made t " ]

    # A hard-linked file: both names stay one file, with the new content.
    fresh "$c-hardlink"
    cp "$ref/old.$kind" "$dir/t"
    own "$dir/t"
    ln "$dir/t" "$dir/other"
    write_new "$who" "$kind" "$dir/t"
    check "$c hardlink: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
    check "$c hardlink: new" is_new "$dir/t"
    check "$c hardlink: the other name too" is_new "$dir/other"
    check "$c hardlink: still two links" [ "$(stat -c %h "$dir/t")" -eq 2 ]

    # Symlinks planted at the former fixed temporary name and at guessed ones, pointing at a
    # file outside: never followed, never removed.
    fresh "$c-planted"
    cp "$ref/old.$kind" "$dir/t"
    own "$dir/t"
    planted=(.t.cirvo-save .t.new CIRVO-TEMP)
    for n in 1 2 3 4 5; do planted+=(".t.cirvo-$(head -c 6 /dev/urandom | base64 | tr -dc a-zA-Z0-9 | head -c 8)"); done
    for p in "${planted[@]}"; do ln -s "$victim" "$dir/$p"; done
    write_new "$who" "$kind" "$dir/t"
    check "$c planted: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
    check "$c planted: new" is_new "$dir/t"
    check "$c planted: the file outside is untouched" victim_intact "$c-planted"
    for p in "${planted[@]}"; do check "$c planted: $p stays a link" [ -L "$dir/$p" ]; done

    # A writable file in a folder that cannot be written: written in place (it used to fail
    # with "Could not save to disk").
    fresh "$c-rofolder"
    cp "$ref/old.$kind" "$dir/t"
    chmod 666 "$dir/t"
    own "$dir/t"
    chmod 555 "$dir"
    write_new "$who" "$kind" "$dir/t"
    chmod 755 "$dir"
    check "$c read-only folder: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
    check "$c read-only folder: new" is_new "$dir/t"
    check "$c read-only folder: nothing else made" [ "$(listing "$dir")" = "t " ]

    # A write-protected file: an ordinary user may not replace it; root may.
    fresh "$c-protected"
    cp "$ref/old.$kind" "$dir/t"
    own "$dir/t"
    chmod 444 "$dir/t"
    write_new "$who" "$kind" "$dir/t"
    if [ "$who" = root ]; then
      check "$c protected: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
      check "$c protected: new" is_new "$dir/t"
      check "$c protected: still write-protected" [ "$(stat -c %a "$dir/t")" = 444 ]
    else
      check "$c protected: exit $fail_rc ($rc: $msg)" [ "$rc" -eq "$fail_rc" ]
      check "$c protected: message ($msg)" says "Permission denied"
      check "$c protected: old" is_old "$dir/t"
    fi
    check "$c protected: nothing else made" [ "$(listing "$dir")" = "t " ]

    # A full disk: the old content stays, no temporary file is left.
    fresh "$c-full"
    if [ "$who" = self ]; then
      tmpfs_note="mounting a tmpfs needs root"
    elif mount -t tmpfs -o size=256k,mode=755 tmpfs "$dir" 2>/dev/null; then
      mounts+=("$dir")
      if [ "$who" = nobody ]; then chown $NOBODY:$NOBODY "$dir"; fi
      cp "$ref/old.$kind" "$dir/t"
      own "$dir/t"
      dd if=/dev/zero of="$dir/fill" bs=4k 2>/dev/null
      write_new "$who" "$kind" "$dir/t"
      check "$c full disk: exit $fail_rc ($rc: $msg)" [ "$rc" -eq "$fail_rc" ]
      check "$c full disk: message ($msg)" says "No space left on device"
      check "$c full disk: old" is_old "$dir/t"
      check "$c full disk: no temporary file left" [ "$(listing "$dir")" = "fill t " ]
      umount "$dir"
      mounts=()
    else
      tmpfs_note="mount -t tmpfs is not permitted here"
    fi
    check "$c: victims untouched" victim_intact "$c-full"
  done
done
if [ -n "$tmpfs_note" ]; then
  echo "SKIPPED: the full-disk cases ($tmpfs_note)"
fi

# Saves killed at random moments: the target is always the old or the new circuit, whole.
kind=circuit
dir=$work/kill
mkdir "$dir"
target=$dir/t.ckt
cp "$ref/old.circuit" "$target"
start=$(date +%s%N)
"$CLI" save "$ref/new.circuit" "$dir/timing.ckt"
took_ms=$((($(date +%s%N) - start) / 1000000 + 1))
rm -f "$dir/timing.ckt"
old=0
new=0
torn=0
for i in $(seq 200); do
  "$CLI" save "$ref/new.circuit" "$target" 2>/dev/null &
  pid=$!
  delay=$((RANDOM % (2 * took_ms + 2)))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  if is_old "$target"; then
    old=$((old + 1))
  elif is_new "$target"; then
    new=$((new + 1))
    cp "$ref/old.circuit" "$target"
  else
    torn=$((torn + 1))
    cp "$ref/old.circuit" "$target"
  fi
done
echo "kill loop: 200 saves killed after 0..$((2 * took_ms + 1)) ms: $old left the old circuit, $new the new one, $torn neither"
check "kill loop: never a torn circuit" [ "$torn" -eq 0 ]
check "kill loop: some kills came before the rename" [ "$old" -gt 0 ]
check "kill loop: some saves completed" [ "$new" -gt 0 ]
# What killed saves left behind goes with the next save of the same file.
"$CLI" save "$ref/new.circuit" "$target"
check "kill loop: the next save completes" is_new "$target"
check "kill loop: no temporary file left" [ "$(listing "$dir")" = "t.ckt " ]

echo "$checks checks, $failures failed"
[ "$failures" -eq 0 ]
