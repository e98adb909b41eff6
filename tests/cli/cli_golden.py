#!/usr/bin/env python3
"""Byte-for-byte check of cirvo-cli's outputs on every example circuit.

Every command below runs on every data/examples/*.ckt; the SHA-256 of its standard output, its
standard error, its exit code and (for save and --png) the written file are compared with the
digests in tests/data/cli_golden/digests.txt, made by an earlier build with --generate.
Refactorings that must not change any output keep this green; a change that is meant to alter an
output regenerates the file (scripts: tests/cli/regenerate_cli_golden.sh) in the same commit.

Three things are normalised before hashing: the measured "pass time:" line of the time command,
the temporary folder's path, which can appear in messages, and the folder of the binary, which
appears where a setting names a file beside the program.
"""
import argparse
import concurrent.futures
import hashlib
import os
import re
import subprocess
import sys
import tempfile

LIST_KINDS = ["net", "sorted", "state", "debug", "switch"]


def commands():
    """(label, arguments, output file name or None); {ckt} and {out} are filled in per run."""
    cmds = [("check", ["check", "{ckt}"], None)]
    for kind in LIST_KINDS:
        cmds.append(("list-" + kind, ["list", "{ckt}", kind], None))
    cmds += [
        ("abcd", ["abcd", "{ckt}"], None),
        ("coefficients", ["coefficients", "{ckt}"], None),
        ("time", ["time", "{ckt}"], None),
        ("time-csv", ["time", "{ckt}", "--csv", "-"], None),
        ("time-csv-passes3", ["time", "{ckt}", "--csv", "-", "--passes", "3"], None),
        ("time-passes3", ["time", "{ckt}", "--passes", "3"], None),
        # No example asks for a spectrum; sweep setting 0 names the channel to analyse.
        ("time-spectrum", ["time", "{ckt}", "--set", "0=1"], None),
        ("time-png", ["time", "{ckt}", "--png", "{out}"], "out.png"),
        ("freq", ["freq", "{ckt}"], None),
        ("freq-csv", ["freq", "{ckt}", "--csv", "-"], None),
        ("freq-png", ["freq", "{ckt}", "--png", "{out}"], "out.png"),
        ("save", ["save", "{ckt}", "{out}"], "out.ckt"),
    ]
    return cmds


PASS_TIME = re.compile(rb"^pass time: .*$", re.M)


def sha(data):
    return hashlib.sha256(data).hexdigest()


def run_one(cli, examples, ckt, label, argv, outname):
    with tempfile.TemporaryDirectory(prefix="cirvo_golden_") as tmp:
        out = os.path.join(tmp, outname) if outname else ""
        args = [a.replace("{ckt}", ckt).replace("{out}", out) for a in argv]
        env = dict(os.environ, LC_ALL="C")
        p = subprocess.run([cli] + args, cwd=examples, env=env, capture_output=True, timeout=120)
        bindir = os.path.dirname(cli).encode()
        stdout = PASS_TIME.sub(b"pass time: (measured)", p.stdout).replace(bindir, b"<bin>")
        stderr = p.stderr.replace(tmp.encode(), b"<tmp>").replace(bindir, b"<bin>")
        written = "-"
        if outname:
            written = sha(open(out, "rb").read()) if os.path.isfile(out) else "none"
        return "%s %s rc=%d out=%s err=%s file=%s" % (
            ckt, label, p.returncode, sha(stdout), sha(stderr), written)


def run_all(cli, examples, jobs):
    cases = [(ckt, label, argv, outname)
             for ckt in sorted(f for f in os.listdir(examples) if f.endswith(".ckt"))
             for label, argv, outname in commands()]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(lambda c: run_one(cli, examples, *c), cases))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True, help="the cirvo-cli binary")
    ap.add_argument("--examples", required=True, help="the data/examples folder")
    ap.add_argument("--digests", required=True, help="the reference digest file")
    ap.add_argument("--generate", action="store_true", help="write the digests instead")
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    lines = run_all(os.path.abspath(a.cli), os.path.abspath(a.examples), a.jobs)
    if a.generate:
        with open(a.digests, "w") as f:
            f.write("# cirvo-cli output digests: example command rc stdout stderr written-file\n")
            f.write("\n".join(lines) + "\n")
        print("wrote %d digests to %s" % (len(lines), a.digests))
        return 0
    with open(a.digests) as f:
        want = [l.rstrip("\n") for l in f if l.strip() and not l.startswith("#")]
    if len(want) != len(lines):
        print("reference has %d entries, this run %d" % (len(want), len(lines)))
    bad = 0
    wanted = {" ".join(l.split()[:2]): l for l in want}
    for line in lines:
        key = " ".join(line.split()[:2])
        if wanted.get(key) != line:
            bad += 1
            print("DIFFERS: %s\n   want: %s" % (line, wanted.get(key, "(no reference)")))
    missing = set(wanted) - {" ".join(l.split()[:2]) for l in lines}
    for key in sorted(missing):
        bad += 1
        print("NOT RUN: %s" % key)
    print("%d of %d outputs identical" % (len(lines) - bad + len(missing), len(lines)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
