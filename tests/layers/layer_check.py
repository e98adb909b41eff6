#!/usr/bin/env python3
"""The folders of src/ form layers: a file includes only its own folder and folders below it.

Reads every #include "folder/..." of src/**/*.h and *.cpp and fails on one that goes up (or
sideways into a folder that is not in LAYERS). The order is written here once; docs/ARCHITECTURE.md
draws it.
"""
import os
import re
import sys

# Bottom first.
LAYERS = [
    "platform",  # interfaces the core calls (Surface, Host), controls, the software raster
    "model",     # circuit tables, notation, status, records
    "sources",   # generator kinds and their catalogue; generator, wave and timer dialogs
    "analysis",  # netlist, state equations, ABCD
    "timesim",   # the time-domain engine
    "scope",     # the scope window, measurements, spectrum, grid
    "freq",      # coefficients, frequency sweep, the frequency window
    "files",     # circuit and library files, start-up, recent files, registration
    "editor",    # the main window: drawing, editing, menus
    "tools",     # calculator, about window
    "report",    # the printed report, built from every window
    "spice",     # the SPICE deck and its export: the analysis and one scope pass
    "sweep",     # parameter sweeps: many copies of the circuit through the pass runner
]

# Edges that go up and are being removed; each entry is (folder, the higher folder it includes)
# and says which change removes it. The check fails on an entry no longer needed.
EXCEPTIONS = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"', re.M)


def check(src):
    rank = {name: i for i, name in enumerate(LAYERS)}
    bad = []
    used_exceptions = set()
    for root, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, f)
            folder = os.path.relpath(path, src).split(os.sep)[0]
            if folder not in rank:
                bad.append("%s: folder %s has no layer" % (path, folder))
                continue
            text = open(path, encoding="utf-8", errors="replace").read()
            for target in INCLUDE.findall(text):
                if target == folder:
                    continue
                if target not in rank:
                    bad.append("%s: includes %s/, which has no layer" % (path, target))
                elif rank[target] > rank[folder]:
                    if (folder, target) in EXCEPTIONS:
                        used_exceptions.add((folder, target))
                        continue
                    bad.append("%s: %s/ includes %s/, a higher layer" % (path, folder, target))
    for e in sorted(EXCEPTIONS - used_exceptions):
        bad.append("exception %s -> %s is no longer needed: remove it" % e)
    return bad


def self_test():
    """The check itself: an upward include, an unknown folder and a stale exception are found."""
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        def write(rel, text):
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            with open(os.path.join(tmp, rel), "w") as f:
                f.write(text)
        write("model/a.h", '#include "model/b.h"\n#include "platform/c.h"\n')
        EXCEPTIONS.add(("timesim", "scope"))
        write("timesim/t.cpp", '#include "scope/s.h"\n')
        if check(tmp):
            print("self test: a clean tree was reported: %s" % check(tmp))
            return 1
        write("model/up.cpp", '#include "editor/frm_main.h"\n')
        write("widgets/w.h", "")
        found = check(tmp)
        want = ["model/ includes editor/", "folder widgets has no layer"]
        missing = [w for w in want if not any(w in line for line in found)]
        os.remove(os.path.join(tmp, "timesim/t.cpp"))
        if not any("no longer needed" in line for line in check(tmp)):
            missing.append("stale exception")
        EXCEPTIONS.clear()
        if missing:
            print("self test: not reported: %s" % missing)
            return 1
    print("self test passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../src")
    bad = check(src)
    for line in bad:
        print(line)
    print("layers: %s" % " < ".join(LAYERS))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
