#!/bin/bash
# The outputs and inputs of cirvo-cli and the program's own writers as Unix tools are used:
# standard output on a full device, pipes and devices named as outputs, circuits read from a
# pipe, saves in place on a file system without fallocate that is full, two library dialogs
# adding at once, links planted by another user in a shared folder, failed and interrupted
# runs, writers racing for one name, a file size limit, extended attributes and ACLs, a group
# member's save, and the window's settings file made a FIFO or unwritable. Each numbered
# section is one fault that was found; it must end with the old file intact or the new one
# complete, the right exit status and message, and nothing left behind.
#
# usage: file_faults_unix.sh CIRVO-CLI FILE-FAULT-WRITER EXAMPLES-FOLDER [CIRVO]
# (CIRVO, the window, for the settings and command-line cases; they need QT_QPA_PLATFORM)
set -u
CLI=$(readlink -f "$1")
WRITER=$(readlink -f "$2")
EXAMPLES=$(readlink -f "$3")
WINDOW=${4:+$(readlink -f "$4")}
NOBODY=65534
GROUP=4242  # a group only the test's nobody belongs to

failures=0
checks=0
skipped=()
work=$(mktemp -d /tmp/cirvo-unix-faults-XXXXXX)
chmod 755 "$work"
mounts=()
loops=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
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
skip() { skipped+=("$*"); }
says() { printf '%s' "$msg" | grep -Eq -- "$1"; }
temps_in() { find "$1" -maxdepth 1 -name '.*.cirvo-*' | wc -l; }
# Waits (up to 10 s) until DIR holds at least N temporary files: a writer is under way.
wait_temps() {
  local dir=$1 n=$2 i
  for i in $(seq 1000); do
    [ "$(temps_in "$dir")" -ge "$n" ] && return 0
    sleep 0.01
  done
  return 1
}

root=0
[ "$(id -u)" -eq 0 ] && root=1
as_nobody() { setpriv --reuid=$NOBODY --regid=$NOBODY --clear-groups "$@"; }

RC=$EXAMPLES/rc_lowpass.ckt
ref=$work/ref
mkdir "$ref"
cp "$RC" "$ref/old.ckt"
cp "$EXAMPLES/gen_wave_file.ckt" "$ref/new.ckt"
cp "$EXAMPLES/gen_wave_files.ckt" "$ref/old4.ckt"
# A circuit whose file is much longer than the old one: its description runs to 30 kB.
python3 - "$RC" "$ref/longdesc.ckt" <<'EOF'
import sys
s = open(sys.argv[1], "rb").read()
i = s.index(b'"RC low')
j = s.index(b'"', i + 1)
open(sys.argv[2], "wb").write(s[:i + 1] + b"A long description. " * 1500 + s[j:])
EOF
chmod 644 "$ref"/*

# A file system of SIZE kB at DIR (ext2, which has no fallocate, or tmpfs); false when mounting
# is not permitted here.
mount_fs() {
  local kind=$1 size=$2 dir=$3
  mkdir -p "$dir"
  if [ "$kind" = tmpfs ]; then
    mount -t tmpfs -o size=${size}k,mode=755 tmpfs "$dir" 2>/dev/null || return 1
  else
    truncate -s ${size}k "$dir.img" && mkfs.ext2 -q -F "$dir.img" >/dev/null 2>&1 || return 1
    local loop
    loop=$(losetup -f --show "$dir.img" 2>/dev/null) || return 1
    loops+=("$loop")
    mount "$loop" "$dir" 2>/dev/null || return 1
  fi
  mounts+=("$dir")
}
fill() { dd if=/dev/zero of="$1/fill" bs=1k 2>/dev/null; sync; }

# --- 1. A write error on standard output exited 0 -----------------------------------------
for args in "time $RC --csv -" "time $RC" "spice $RC" "check $RC" "list $RC net" "abcd $RC" \
    "coefficients $RC" "freq $EXAMPLES/rlc_bandpass.ckt --csv -" "save $RC -"; do
  msg=$($CLI $args 2>&1 >/dev/full)
  rc=$?
  check "1 ${args%% *} > /dev/full: exit 3 ($rc: $msg)" [ "$rc" -eq 3 ]
  check "1 ${args%% *} > /dev/full: message ($msg)" \
    says "^cirvo-cli: standard output: No space left on device$"
done
if [ $root -eq 1 ] && mount_fs tmpfs 64 "$work/full1"; then
  dd if=/dev/zero of="$work/full1/fill" bs=1k count=48 2>/dev/null
  msg=$($CLI time "$RC" --passes 20 --csv - 2>&1 >"$work/full1/t.csv")
  rc=$?
  check "1 full disk behind stdout: exit 3 ($rc: $msg)" [ "$rc" -eq 3 ]
  check "1 full disk behind stdout: message ($msg)" says "standard output: No space left on device"
else
  skip "1: the full disk behind standard output (mounting a tmpfs needs root and a system that permits it)"
fi

# --- 2. Pipes, terminals, devices and descriptors named as outputs were refused -----------
out=$work/streams
mkdir "$out"
for args in "time $RC --csv /dev/null" "time $RC --png /dev/null" "spice $RC -o /dev/null" \
    "freq $EXAMPLES/rlc_bandpass.ckt --csv /dev/null" "time $RC --csv=/dev/null"; do
  msg=$(cd "$out" && $CLI $args 2>&1 >/dev/null)
  rc=$?
  check "2 $args: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
done
check "2 /dev/null is still the device" [ -c /dev/null ]
want_csv=$($CLI time "$RC" --csv -)
got=$($CLI time "$RC" --csv /dev/stdout | cat)
check "2 --csv /dev/stdout into a pipe: the CSV alone" [ "$got" = "$want_csv" ]
want_deck=$($CLI spice "$RC")
got=$($CLI spice "$RC" -o /dev/stdout | cat)
check "2 -o /dev/stdout into a pipe: the deck" [ "$got" = "$want_deck" ]
$CLI time "$RC" --csv >(gzip >"$out/x.csv.gz") >/dev/null
rc=$?
sleep 0.5
check "2 --csv >(gzip): exit 0 ($rc)" [ "$rc" -eq 0 ]
check "2 --csv >(gzip): the CSV arrived" [ "$(zcat "$out/x.csv.gz" 2>/dev/null)" = "$want_csv" ]
mkfifo "$out/fifo"
timeout 20 cat "$out/fifo" >"$out/from-fifo" &
reader=$!
msg=$(timeout 20 $CLI time "$RC" --csv "$out/fifo" 2>&1 >/dev/null)
rc=$?
wait $reader
check "2 --csv FIFO with a reader: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
check "2 --csv FIFO with a reader: the CSV arrived" [ "$(cat "$out/from-fifo")" = "$want_csv" ]
check "2 --csv FIFO: still a FIFO" [ -p "$out/fifo" ]
check "2 --csv FIFO: no temporary file made" [ "$(temps_in "$out")" -eq 0 ]
# The window's saves keep refusing them (a FIFO would hang the window).
msg=$(timeout 20 "$WRITER" wave "$out/fifo" 5 2>&1)
rc=$?
check "2 window's wave export onto a FIFO: refused ($rc: $msg)" [ "$rc" -eq 1 ]
check "2 window's wave export onto a FIFO: message ($msg)" says "is not a regular file"
msg=$(timeout 20 $CLI save "$RC" "$out/fifo" 2>&1)
rc=$?
check "2 save onto a FIFO is a circuit file, refused as the window does ($rc: $msg)" [ "$rc" -eq 3 ]

# --- 3. No circuit from a pipe ---------------------------------------------------------------
want=$($CLI check "$RC" | tail -n +2)
got=$(cat "$RC" | $CLI check - | tail -n +2)
check "3 cat F | check -: the same summary" [ "$got" = "$want" ]
got=$($CLI check /dev/stdin <"$RC" | tail -n +2)
check "3 check /dev/stdin < F: the same summary" [ "$got" = "$want" ]
got=$(cat "$RC" | $CLI check /dev/stdin | tail -n +2)
check "3 cat F | check /dev/stdin: the same summary" [ "$got" = "$want" ]
got=$(cat "$RC" | $CLI save - - )
check "3 cat F | save - -: the circuit" [ "$got" = "$(cat "$RC")" ]
msg=$(head -c 17M /dev/zero | $CLI check - 2>&1)
rc=$?
check "3 a pipe of 17 MB: refused ($rc)" [ "$rc" -eq 1 ]
check "3 a pipe of 17 MB: message (${msg:0:100})" says "^cirvo-cli: -: file too large for a circuit"
msg=$($CLI check - </dev/null 2>&1)
check "3 an empty pipe: not a circuit ($msg)" says "^cirvo-cli: -: This is not a Cirvo circuit file$"

# --- 4. In place on a full file system without fallocate -------------------------------------
# The old circuit is longer than a page (4 kB), so that a write that goes on past fallocate's
# refusal overwrites its first page before the disk is found full.
if [ $root -eq 1 ] && mount_fs ext2 1024 "$work/ext2"; then
  d=$work/ext2
  cp "$ref/old4.ckt" "$d/old.ckt"
  ln "$d/old.ckt" "$d/link.ckt"
  mkdir "$d/ro"
  cp "$ref/old4.ckt" "$d/ro/old.ckt"
  chmod 666 "$d/ro/old.ckt"
  chown $NOBODY "$d/ro/old.ckt"
  chmod 555 "$d/ro"
  fill "$d"
  msg=$($CLI save "$ref/longdesc.ckt" "$d/old.ckt" 2>&1)
  rc=$?
  check "4 hard link, full ext2: exit 3 ($rc: $msg)" [ "$rc" -eq 3 ]
  check "4 hard link, full ext2: message ($msg)" says "No space left on device"
  check "4 hard link, full ext2: the old circuit, whole" cmp -s "$d/old.ckt" "$ref/old4.ckt"
  check "4 hard link, full ext2: it still loads" $CLI check "$d/old.ckt" -- >/dev/null 2>&1
  check "4 hard link, full ext2: still two links" [ "$(stat -c %h "$d/old.ckt")" -eq 2 ]
  msg=$(as_nobody $CLI save "$ref/longdesc.ckt" "$d/ro/old.ckt" 2>&1)
  rc=$?
  check "4 read-only folder, full ext2: exit 3 ($rc: $msg)" [ "$rc" -eq 3 ]
  check "4 read-only folder, full ext2: the old circuit, whole" cmp -s "$d/ro/old.ckt" "$ref/old4.ckt"
  rm -f "$d/fill"
  msg=$($CLI save "$ref/longdesc.ckt" "$d/old.ckt" 2>&1)
  rc=$?
  check "4 hard link, room again: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
  check "4 hard link, room again: both names hold the new circuit" \
    cmp -s "$d/link.ckt" "$ref/longdesc.ckt"
  # A shorter circuit in place: the old tail goes.
  msg=$($CLI save "$ref/old.ckt" "$d/old.ckt" 2>&1)
  check "4 in place, shorter: the circuit exactly ($msg)" cmp -s "$d/link.ckt" "$ref/old.ckt"
else
  skip "4: in place on a full ext2 (a loop mount needs root and a free loop device)"
fi

# --- 5. The library dialog lost another program's entry --------------------------------------
lib=$work/library
mkdir "$lib"
lost=0
for round in $(seq 40); do
  rm -f "$lib/Lib"
  "$WRITER" library "$lib/Lib" "A$round" & a=$!
  "$WRITER" library "$lib/Lib" "B$round" & b=$!
  wait $a; ra=$?
  wait $b; rb=$?
  if [ $ra -ne 0 ] || [ $rb -ne 0 ] ||
    [ "$(grep -ao "[AB]$round " "$lib/Lib" | sort -u | wc -l)" -ne 2 ]; then
    lost=$((lost + 1))
  fi
done
check "5 two simultaneous Adds, 40 rounds: both entries every time ($lost lost)" [ "$lost" -eq 0 ]
rm -f "$lib/Lib" "$lib/go"
"$WRITER" library "$lib/Lib" First "$lib/go" & a=$!
sleep 0.3  # the first dialog has read the library
"$WRITER" library "$lib/Lib" Second
touch "$lib/go"
wait $a
check "5 two windows adding in turn: both entries" \
  [ "$(grep -ao "First \|Second " "$lib/Lib" | sort -u | wc -l)" -eq 2 ]

# --- 6. Links planted by another user in a shared folder ------------------------------------
if [ $root -eq 1 ]; then
  shared=$work/shared
  secret=$work/secret
  mkdir "$shared" "$secret"
  chmod 1777 "$shared"
  chmod 700 "$secret"
  echo "root's own" >"$secret/kept"
  as_nobody ln -s "$secret/kept" "$shared/out.ckt"
  as_nobody ln -s "$secret/made" "$shared/new.ckt"
  as_nobody ln -s "$secret/made.csv" "$shared/out.csv"
  msg=$($CLI save "$RC" "$shared/out.ckt" 2>&1)
  rc=$?
  check "6 nobody's link to root's file: refused ($rc: $msg)" [ "$rc" -eq 3 ]
  check "6 nobody's link: message ($msg)" says "^cirvo-cli: $shared/out.ckt: not following"
  check "6 nobody's link: root's file untouched" [ "$(cat "$secret/kept")" = "root's own" ]
  msg=$($CLI save "$RC" "$shared/new.ckt" 2>&1)
  rc=$?
  check "6 nobody's dangling link: refused ($rc: $msg)" [ "$rc" -eq 3 ]
  check "6 nobody's dangling link: nothing made in root's folder" [ ! -e "$secret/made" ]
  msg=$($CLI time "$RC" --csv "$shared/out.csv" 2>&1 >/dev/null)
  rc=$?
  check "6 nobody's link as a CSV output: refused ($rc: $msg)" [ "$rc" -eq 3 ]
  check "6 nobody's link as a CSV output: nothing made" [ ! -e "$secret/made.csv" ]
  # Links of the writer itself, and of the folder's owner, are followed as before.
  ln -s "$secret/mine.ckt" "$shared/mine.ckt"
  msg=$($CLI save "$RC" "$shared/mine.ckt" 2>&1)
  check "6 root's own link in the shared folder: followed ($msg)" cmp -s "$secret/mine.ckt" "$RC"
  owned=$work/owned
  mkdir "$owned"
  chown $NOBODY "$owned"
  chmod 1777 "$owned"
  as_nobody ln -s "$work/ref-copy.ckt" "$owned/t.ckt"
  msg=$($CLI save "$RC" "$owned/t.ckt" 2>&1)
  check "6 the folder owner's link: followed ($msg)" cmp -s "$work/ref-copy.ckt" "$RC"
else
  skip "6: links planted by another user (needs root and user nobody)"
fi

# --- 7. A failed run replaced its output -----------------------------------------------------
f=$work/failed
mkdir "$f"
echo old >"$f/res.csv"
echo old >"$f/res.png"
msg=$($CLI time "$RC" --set 7=1e308 --csv "$f/res.csv" --png "$f/res.png" 2>&1)
rc=$?
check "7 failing time run: exit 1 ($rc: $msg)" [ "$rc" -eq 1 ]
check "7 failing time run: the old CSV stays" [ "$(cat "$f/res.csv")" = old ]
check "7 failing time run: the old picture stays" [ "$(cat "$f/res.png")" = old ]
msg=$($CLI time "$RC" --set 1=0 --csv "$f/res.csv" 2>&1)
check "7 a zero Y/div: the old CSV stays ($msg)" [ "$(cat "$f/res.csv")" = old ]
check "7 failing runs: no temporary file left" [ "$(temps_in "$f")" -eq 0 ]
changed=0
for v in 1e308 1e300 -1 0 1e-300 abc 1e30; do
  echo old >"$f/res.csv"
  $CLI time "$RC" --set "7=$v" --csv "$f/res.csv" >/dev/null 2>&1
  rc=$?
  if [ "$rc" -ne 0 ] && [ "$(cat "$f/res.csv")" != old ]; then changed=$((changed + 1)); fi
  if [ "$rc" -eq 0 ] && [ "$(cat "$f/res.csv")" = old ]; then changed=$((changed + 1)); fi
done
check "7 a --set table: the CSV changes exactly when the run succeeds ($changed wrong)" [ "$changed" -eq 0 ]

# --- 8. Writers to one name broke each other -------------------------------------------------
r=$work/race
mkdir "$r"
failed=0
for i in $(seq 200); do
  $CLI save "$ref/new.ckt" "$r/t.ckt" 2>>"$r/errors" & a=$!
  $CLI save "$ref/old.ckt" "$r/t.ckt" 2>>"$r/errors" & b=$!
  wait $a || failed=$((failed + 1))
  wait $b || failed=$((failed + 1))
done
check "8 200 simultaneous save pairs: none failed ($failed; $(head -1 "$r/errors"))" [ "$failed" -eq 0 ]
check "8 200 save pairs: one whole circuit" \
  bash -c "cmp -s '$r/t.ckt' '$ref/old.ckt' || cmp -s '$r/t.ckt' '$ref/new.ckt'"
check "8 200 save pairs: no temporary file left" [ "$(temps_in "$r")" -eq 0 ]
# A long run (held stopped while its CSV is under way) and quick failing runs on its name.
$CLI time "$RC" --passes 300 --csv "$r/long.csv" >/dev/null 2>"$r/long.err" & long=$!
wait_temps "$r" 1
kill -STOP $long
for i in 1 2 3; do $CLI time "$RC" --set 7=1e308 --csv "$r/long.csv" >/dev/null 2>&1; done
kill -CONT $long
wait $long
rc=$?
check "8 a long run beside quick failing ones on its name: exit 0 ($rc: $(cat "$r/long.err"))" [ "$rc" -eq 0 ]
check "8 the long run's CSV is whole" \
  [ "$(cat "$r/long.csv")" = "$($CLI time "$RC" --passes 300 --csv -)" ]

# --- 9. Simultaneous in-place saves tore the file --------------------------------------------
ip=$work/inplace
mkdir "$ip"
cp "$ref/old.ckt" "$ip/t.ckt"
ln "$ip/t.ckt" "$ip/link.ckt"
torn=0
failed=0
for i in $(seq 200); do
  $CLI save "$ref/longdesc.ckt" "$ip/t.ckt" 2>/dev/null & a=$!
  $CLI save "$ref/new.ckt" "$ip/link.ckt" 2>/dev/null & b=$!
  wait $a || failed=$((failed + 1))
  wait $b || failed=$((failed + 1))
  cmp -s "$ip/t.ckt" "$ref/longdesc.ckt" || cmp -s "$ip/t.ckt" "$ref/new.ckt" || torn=$((torn + 1))
done
check "9 200 simultaneous in-place save pairs: never torn ($torn)" [ "$torn" -eq 0 ]
check "9 200 in-place save pairs: none failed ($failed)" [ "$failed" -eq 0 ]
check "9 still one file of two links" [ "$(stat -c %h "$ip/t.ckt")" -eq 2 ]

# --- 10. ulimit -f killed every writer with SIGXFSZ -----------------------------------------
u=$work/ulimit
mkdir "$u"
echo old >"$u/old.csv"
msg=$( (ulimit -f 2; $CLI time "$RC" --passes 20 --csv "$u/old.csv") 2>&1 >/dev/null)
rc=$?
check "10 ulimit -f, CSV: exit 3, not killed ($rc: $msg)" [ "$rc" -eq 3 ]
check "10 ulimit -f, CSV: message ($msg)" says "^cirvo-cli: $u/old.csv: File too large$"
check "10 ulimit -f, CSV: the old file stays" [ "$(cat "$u/old.csv")" = old ]
msg=$( (ulimit -f 2; $CLI save "$ref/longdesc.ckt" "$u/s.ckt") 2>&1)
rc=$?
check "10 ulimit -f, save: exit 3 ($rc: $msg)" [ "$rc" -eq 3 ]
msg=$( (ulimit -f 2; $CLI time "$RC" --passes 20 --csv -) 2>&1 >"$u/stdout.csv")
rc=$?
check "10 ulimit -f, standard output: exit 3 ($rc: $msg)" [ "$rc" -eq 3 ]
check "10 ulimit -f, standard output: message ($msg)" says "standard output: File too large"
"$WRITER" library "$u/Lib" Big >/dev/null 2>&1
msg=$( (ulimit -f 0; "$WRITER" library "$u/Lib" More) 2>&1)
rc=$?
check "10 ulimit -f, the library dialog: refused, not killed ($rc: $msg)" [ "$rc" -eq 1 ]
check "10 ulimit -f: no temporary file left" [ "$(temps_in "$u")" -eq 0 ]

# --- 11. Interrupted runs left hidden temporary files ----------------------------------------
s=$work/signals
mkdir "$s"
echo old >"$s/out.csv"
for sig in INT TERM HUP; do
  env --default-signal=INT $CLI time "$RC" --passes 100000 --csv "$s/out.csv" >/dev/null 2>&1 &
  pid=$!
  wait_temps "$s" 1
  kill -$sig $pid
  wait $pid
  rc=$?
  want=$((128 + $(kill -l $sig)))
  check "11 SIG$sig: the status of the signal ($rc, want $want)" [ "$rc" -eq "$want" ]
  check "11 SIG$sig: no temporary file left" [ "$(temps_in "$s")" -eq 0 ]
  check "11 SIG$sig: the old CSV stays" [ "$(cat "$s/out.csv")" = old ]
done
# Each run killed with SIGKILL leaves its temporary file; the next writer in the folder, of
# whatever name, removes it.
left=0
for i in $(seq 20); do
  $CLI time "$RC" --passes 100000 --csv "$s/k$i.csv" >/dev/null 2>&1 &
  pid=$!
  for n in $(seq 1000); do
    [ -n "$(find "$s" -maxdepth 1 -name ".k$i.csv.cirvo-*")" ] && break
    sleep 0.01
  done
  kill -KILL $pid
  wait $pid 2>/dev/null
  [ "$(temps_in "$s")" -eq 1 ] && left=$((left + 1))
done
check "11 20 runs killed with SIGKILL: each left one temporary file, the next removed it ($left)" \
  [ "$left" -eq 20 ]
# A live writer's temporary file stays while the next save removes the dead ones.
$CLI time "$RC" --passes 100000 --csv "$s/live.csv" >/dev/null 2>&1 &
live=$!
for n in $(seq 1000); do
  [ -n "$(find "$s" -maxdepth 1 -name ".live.csv.cirvo-*")" ] && break
  sleep 0.01
done
kill -STOP $live
check "11 the next run removed the dead one, its own is there" [ "$(temps_in "$s")" -eq 1 ]
$CLI save "$RC" "$s/other.ckt"
check "11 a save of another name keeps the live one" [ "$(temps_in "$s")" -eq 1 ]
kill -TERM $live
kill -CONT $live
wait $live 2>/dev/null
check "11 and the interrupted live run took its own with it" [ "$(temps_in "$s")" -eq 0 ]

# --- 12. Saving dropped ACLs and extended attributes; a group member's save took the file ---
if [ $root -eq 1 ] && command -v setfacl >/dev/null && mount_fs ext2 1024 "$work/attrs"; then
  a=$work/attrs
  cp "$ref/old.ckt" "$a/t.ckt"
  setfacl -m u:$NOBODY:rw "$a/t.ckt"
  setfattr -n user.note -v "kept with the circuit" "$a/t.ckt"
  acl_before=$(getfacl -c "$a/t.ckt" 2>/dev/null)
  $CLI save "$ref/new.ckt" "$a/t.ckt"
  check "12 save: the new circuit" cmp -s "$a/t.ckt" "$ref/new.ckt"
  check "12 save: the ACL stays" [ "$(getfacl -c "$a/t.ckt" 2>/dev/null)" = "$acl_before" ]
  check "12 save: the extended attribute stays" \
    [ "$(getfattr --only-values -n user.note "$a/t.ckt" 2>/dev/null)" = "kept with the circuit" ]
  # A folder's default ACL does not give the saved file an ACL the old one did not have.
  mkdir "$a/shared-acl"
  cp "$ref/old.ckt" "$a/shared-acl/t.ckt"
  setfacl -d -m u:$NOBODY:rwx "$a/shared-acl"
  acl_before=$(getfacl -c "$a/shared-acl/t.ckt" 2>/dev/null)
  $CLI save "$ref/new.ckt" "$a/shared-acl/t.ckt"
  check "12 save in a folder with a default ACL: the file's own ACL (none) stays" \
    [ "$(getfacl -c "$a/shared-acl/t.ckt" 2>/dev/null)" = "$acl_before" ]
  mkdir "$a/team"
  chown root:$GROUP "$a/team"
  chmod 775 "$a/team"
  cp "$ref/old.ckt" "$a/team/t.ckt"
  chown root:$GROUP "$a/team/t.ckt"
  chmod 664 "$a/team/t.ckt"
  msg=$(setpriv --reuid=$NOBODY --regid=$NOBODY --groups=$GROUP $CLI save "$ref/new.ckt" \
    "$a/team/t.ckt" 2>&1)
  rc=$?
  check "12 a group member's save: exit 0 ($rc: $msg)" [ "$rc" -eq 0 ]
  check "12 a group member's save: the new circuit" cmp -s "$a/team/t.ckt" "$ref/new.ckt"
  check "12 a group member's save: the owner and group stay ($(stat -c %U:%g "$a/team/t.ckt"))" \
    [ "$(stat -c %u:%g "$a/team/t.ckt")" = "0:$GROUP" ]
  check "12 a group member's save: nothing left" [ "$(temps_in "$a/team")" -eq 0 ]
else
  skip "12: ACLs, attributes and a group member (need root, setfacl and an ext2 loop mount)"
fi

# --- 13. The window's settings and command line -----------------------------------------------
if [ -n "$WINDOW" ] && [ -x "$WINDOW" ]; then
  w=$work/window
  mkdir -p "$w/config/Cirvo" "$w/home" "$w/data"
  cp "$RC" "$w/a.ckt"
  run_window() {  # run_window ENV... -- ARGS...
    (cd "$w" && env HOME="$w/home" XDG_CONFIG_HOME="$w/config" XDG_DATA_HOME="$w/data" \
      QT_QPA_PLATFORM=offscreen "$@")
  }
  mkfifo "$w/config/Cirvo/Cirvo.conf"
  msg=$(run_window timeout 30 "$WINDOW" --check-load a.ckt 2>&1)
  rc=$?
  check "13 settings file a FIFO: the start does not hang ($rc)" [ "$rc" -ne 124 ]
  check "13 settings file a FIFO: said ($msg)" says "Cirvo.conf is not a regular file"
  rm "$w/config/Cirvo/Cirvo.conf"
  if [ $root -eq 1 ]; then
    chown -R $NOBODY "$w"
    touch "$w/config/Cirvo/Cirvo.conf"
    chmod 444 "$w/config/Cirvo/Cirvo.conf"
    msg=$(run_window timeout 30 setpriv --reuid=$NOBODY --regid=$NOBODY --clear-groups \
      "$WINDOW" --check-load a.ckt 2>&1)
    check "13 settings file read-only: said once ($msg)" \
      [ "$(printf '%s' "$msg" | grep -c "^cirvo: the preferences cannot be stored")" -eq 1 ]
    chmod 644 "$w/config/Cirvo/Cirvo.conf"
    chmod 555 "$w/config/Cirvo"
    rm -f "$w/config/Cirvo/Cirvo.conf" 2>/dev/null
    chmod 755 "$w/config/Cirvo"
    chmod 555 "$w/home"
    msg=$(cd "$w" && env -u XDG_CONFIG_HOME HOME="$w/home" XDG_DATA_HOME="$w/data" \
      QT_QPA_PLATFORM=offscreen timeout 30 \
      setpriv --reuid=$NOBODY --regid=$NOBODY --clear-groups "$WINDOW" --check-load a.ckt 2>&1)
    check "13 HOME cannot be written: said ($msg)" says "preferences cannot be stored"
    msg=$(cd "$w" && env XDG_CONFIG_HOME=/cirvo-missing-config HOME="$w/home" \
      XDG_DATA_HOME="$w/data" QT_QPA_PLATFORM=offscreen timeout 30 \
      setpriv --reuid=$NOBODY --regid=$NOBODY --clear-groups "$WINDOW" --check-load a.ckt 2>&1)
    check "13 XDG_CONFIG_HOME a folder that cannot be made: said ($msg)" \
      says "preferences cannot be stored in /cirvo-missing-config/Cirvo/Cirvo.conf"
    chmod 755 "$w/home"
    # Without HOME, the account's home folder (here a scratch one over /root) holds them.
    if [ ! -e /.config ]; then
      mkdir -p "$w/roothome"
      unshare -m bash -c "mount --bind '$w/roothome' /root && cd '$w' && env -u HOME \
        -u XDG_CONFIG_HOME XDG_DATA_HOME='$w/data' QT_QPA_PLATFORM=offscreen timeout 30 \
        '$WINDOW' --check-load a.ckt" >/dev/null 2>&1
      check "13 HOME unset: nothing in /.config" [ ! -e /.config ]
      check "13 HOME unset: the settings in the account's home" \
        [ -f "$w/roothome/.config/Cirvo/Cirvo.conf" ]
      rm -rf /.config 2>/dev/null
    else
      skip "13: HOME unset (/.config exists already)"
    fi
  else
    skip "13: unwritable settings and HOME unset (need root)"
  fi
  msg=$(run_window timeout 30 "$WINDOW" --bogus 2>&1)
  rc=$?
  check "13 window, unknown option: exit 2 ($rc: $msg)" [ "$rc" -eq 2 ]
  check "13 window, unknown option: one line" \
    [ "$(printf '%s\n' "$msg" | grep -c "^cirvo: unknown option '--bogus'")" -eq 1 ]
  msg=$(run_window timeout 30 "$WINDOW" --check-load a.ckt 2>&1)
  rc=$?
  check "13 window, a name of five characters opens ($rc: $msg)" says "^loaded a.ckt$"
  head -c 200 "$RC" > "$w/cut.ckt"
  msg=$(run_window timeout 30 "$WINDOW" --check-load cut.ckt 2>&1 | grep '^cirvo:')
  check "window, a damaged circuit: named once, as given ($msg)" \
    [ "$msg" = "cirvo: cut.ckt: line 5: unexpected end of file" ]
  msg=$(run_window timeout 30 "$WINDOW" --check-load absent.ckt 2>&1 | grep '^cirvo:')
  check "window, a missing circuit: named once, as given ($msg)" \
    [ "$msg" = "cirvo: absent.ckt: file not found" ]
  cp "$RC" "$w/b.ckt"
  msg=$(run_window timeout 30 "$WINDOW" --check-load a.ckt b.ckt 2>&1)
  check "13 window, two files: the first opens, the second is named as ignored ($msg)" \
    bash -c "printf '%s' \"\$1\" | grep -q '^loaded a.ckt$' && printf '%s' \"\$1\" | grep -q 'b.ckt: ignored'" _ "$msg"
else
  skip "13: the window's settings and command line (no window binary given)"
fi

for s in "${skipped[@]}"; do echo "SKIPPED: $s"; done
echo "$checks checks, $failures failed"
[ "$failures" -eq 0 ]
