"""Shared helpers of the cirvo module's tests: the command line tool to compare with, the
example circuits, CSV and table readers.

CTest runs the suite with CIRVO_CLI (the cirvo-cli binary of the same build), CIRVO_SOURCE_DIR
and PYTHONPATH=<build>/python set; run by hand the same way:
  CIRVO_CLI=build/cirvo-cli CIRVO_SOURCE_DIR=. PYTHONPATH=build/python /usr/bin/python3 -m pytest tests/python
"""
import os
import subprocess

import numpy as np
import pytest

SOURCE_DIR = os.environ.get("CIRVO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
EXAMPLES = os.path.join(SOURCE_DIR, "data", "examples")
TEST_DATA = os.path.join(SOURCE_DIR, "tests", "data")


def example(name):
    return os.path.join(EXAMPLES, name)


@pytest.fixture(scope="session")
def cli_path():
    path = os.environ.get("CIRVO_CLI")
    if not path:
        pytest.fail("CIRVO_CLI names no cirvo-cli binary (CTest sets it)")
    return path


class Cli:
    def __init__(self, path):
        self.path = path

    def run(self, *args, check=True):
        """(exit code, stdout, stderr) of cirvo-cli with args."""
        p = subprocess.run([self.path] + [str(a) for a in args], capture_output=True, text=True,
                           env=dict(os.environ, LC_ALL="C"), timeout=300)
        if check and p.returncode != 0:
            raise AssertionError("cirvo-cli %s: exit %d: %s" % (" ".join(map(str, args)),
                                                               p.returncode, p.stderr))
        return p.returncode, p.stdout, p.stderr

    def csv(self, *args):
        """The header and the numbers of a --csv - output."""
        _, out, _ = self.run(*args)
        lines = out.splitlines()
        header = lines[0].split(",")
        values = np.array([[float(x) for x in line.split(",")] for line in lines[1:]])
        return header, values.reshape(len(lines) - 1, len(header))


@pytest.fixture(scope="session")
def cli(cli_path):
    return Cli(cli_path)


def messages(err):
    """cirvo-cli's stderr lines as the module says them: without the program's name in front
    ("cirvo-cli: FILE: what" is the module's "FILE: what")."""
    prefix = "cirvo-cli: "
    return [line[len(prefix):] if line.startswith(prefix) else line for line in err.splitlines()]


def message(err):
    """The one message of a refusal on cirvo-cli's stderr, as the module's cirvo.Error says it."""
    lines = messages(err)
    assert len(lines) == 1, err
    return lines[0]


def assert_close(got, want, rel=1e-8, what=""):
    """Equal to the printed nine digits: relative 1e-8 (a printed 0 stands for what rounds to
    it, so an absolute floor of 1e-300)."""
    got = np.asarray(got, dtype=float)
    want = np.asarray(want, dtype=float)
    assert got.shape == want.shape, "%s: shape %s, want %s" % (what, got.shape, want.shape)
    bad = ~(np.abs(got - want) <= rel * np.abs(want) + 1e-300)
    bad &= ~((got == want) | (np.isnan(got) & np.isnan(want)))
    if bad.any():
        i = tuple(np.argwhere(bad)[0])
        raise AssertionError("%s: %d values differ, first at %s: %r, want %r"
                             % (what, int(bad.sum()), i, got[i], want[i]))
