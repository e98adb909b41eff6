"""The cirvo module against cirvo-cli: references, values, settings, saving, the frequency
sweep, the coefficients, the state-space matrices, the SPICE deck and the refusals."""
import os
import threading
import warnings

import numpy as np
import pytest

import cirvo
from conftest import TEST_DATA, assert_close, example, message, messages

FREQ_EXAMPLES = ["rc_lowpass.ckt", "rlc_bandpass.ckt", "sallen_key_lowpass.ckt",
                 "series_rlc.ckt", "subcircuit_ladder.ckt", "bridge_rectifier.ckt"]
ABCD_EXAMPLES = FREQ_EXAMPLES + ["buck_converter.ckt", "gen_agc.ckt", "phase_control.ckt"]


def test_the_version_is_the_programs(cli):
    _, out, _ = cli.run("--version")
    assert out.split() == ["cirvo-cli", cirvo.__version__]


def test_everything_has_a_docstring():
    assert cirvo.__doc__ and "numpy" in cirvo.__doc__
    assert cirvo.Error.__doc__ and "message" in cirvo.Error.__doc__
    for cls in (cirvo.Circuit, cirvo.TimeTraces, cirvo.FreqCurves, cirvo.TransferCoefficients):
        assert cls.__doc__, cls
        for name, member in vars(cls).items():
            if name.startswith("_"):
                continue
            assert getattr(member, "__doc__", None), "%s.%s has no docstring" % (cls.__name__, name)


@pytest.mark.parametrize("name", ["rc_lowpass.ckt", "subcircuit_ladder.ckt", "gen_steps.ckt",
                                  "gen_multiplier.ckt", "bridge_rectifier.ckt"])
def test_refs_are_the_listing_of_the_command_line(cli, name):
    _, out, _ = cli.run("list", example(name), "refs")
    want = [tuple(line.split("\t")) for line in out.splitlines()]
    got = [(ref, kind, text.replace("\r\n", "\\n")) for ref, kind, text in
           cirvo.Circuit(example(name)).refs()]
    assert got == want


def test_values_and_settings_read_and_change():
    c = cirvo.Circuit(example("bridge_rectifier.ckt"))
    assert c.value("C2") == "470u"
    assert c.value("sine1.s3") == "15"
    c.set_value("C2", "1m")
    c.set_value("SINE1.S3", "12")
    assert c.value("C2") == "1m"
    assert c.value("SINE1.S3") == "12"
    assert c.setting(7) != "5m"
    c.set_setting(7, "5m")
    assert c.setting(7) == "5m"
    assert "bridge" in c.description.lower()
    with pytest.raises(cirvo.Error, match="unknown reference 'C9'"):
        c.value("C9")
    with pytest.raises(cirvo.Error, match="unknown reference 'V1'"):
        c.set_value("V1", "1")  # a probe name is no reference
    with pytest.raises(cirvo.Error, match="0..30"):
        c.setting(31)
    with pytest.raises(cirvo.Error, match="0..30"):
        c.set_setting(-1, "1")


def test_a_missing_file_raises_the_programs_message(cli, tmp_path):
    missing = str(tmp_path / "missing.ckt")
    rc, _, err = cli.run("check", missing, check=False)
    assert rc == 1
    with pytest.raises(cirvo.Error) as e:
        cirvo.Circuit(missing)
    assert str(e.value) == message(err)
    assert "file not found" in str(e.value)


def test_a_file_that_is_no_circuit_raises_the_programs_message(cli, tmp_path):
    bad = tmp_path / "bad.ckt"
    bad.write_text("hello\n")
    _, _, err = cli.run("check", bad, check=False)
    with pytest.raises(cirvo.Error) as e:
        cirvo.Circuit(str(bad))
    assert str(e.value) == message(err)


@pytest.mark.parametrize("command", ["freq", "abcd", "coefficients", "spice"])
def test_a_refused_analysis_raises_the_programs_message(cli, command):
    path = os.path.join(TEST_DATA, "circuit_old23.ckt")
    rc, _, err = cli.run(command, path, check=False)
    assert rc == 1
    c = cirvo.Circuit(path)
    with pytest.raises(cirvo.Error) as e:
        getattr(c, command)()
    assert str(e.value) == message(err)
    assert "Component(s) without value" in str(e.value)


@pytest.mark.parametrize("name", FREQ_EXAMPLES)
def test_freq_equals_the_csv(cli, name):
    header, want = cli.csv("freq", example(name), "--csv", "-")
    f = cirvo.Circuit(example(name)).freq()
    assert header == ["f"] + [n + s for n in f.names for s in ("_dB", "_deg")]
    assert f.f.dtype == np.float64 and f.f.ndim == 1
    assert f.gain_db.shape == (len(f.f), len(f.names)) == f.phase_deg.shape
    assert_close(f.f, want[:, 0], what="f")
    assert_close(f.gain_db, want[:, 1::2], what="gain")
    assert_close(f.phase_deg, want[:, 2::2], what="phase")


def test_set_setting_then_freq_equals_the_command_lines_set(cli):
    path = example("rlc_bandpass.ckt")
    _, want = cli.csv("freq", path, "--csv", "-", "--set", "10=10", "--set", "12=50")
    c = cirvo.Circuit(path)
    c.set_setting(10, "10")
    c.set_setting(12, "50")
    f = c.freq()
    assert len(f.f) == len(want) != len(cirvo.Circuit(path).freq().f)
    assert_close(f.gain_db, want[:, 1::2], what="gain")


def test_set_value_then_freq_equals_the_edited_file(cli, tmp_path):
    c = cirvo.Circuit(example("rlc_bandpass.ckt"))
    before = c.freq().gain_db
    refs = [r for r, kind, _ in c.refs() if kind == "capacitor"]
    c.set_value(refs[0], "2.2u")
    edited = str(tmp_path / "edited.ckt")
    c.save(edited)
    assert c.path == edited
    _, want = cli.csv("freq", edited, "--csv", "-")
    got = c.freq()
    assert_close(got.gain_db, want[:, 1::2], what="gain")
    assert not np.allclose(got.gain_db, before)  # the value did change the curves
    assert cirvo.Circuit(edited).value(refs[0]) == "2.2u"


def test_save_keeps_the_circuit_as_the_command_line_saves_it(cli, tmp_path):
    path = example("subcircuit_ladder.ckt")
    cli.run("save", path, tmp_path / "cli.ckt")
    cirvo.Circuit(path).save(str(tmp_path / "py.ckt"))
    assert (tmp_path / "py.ckt").read_bytes() == (tmp_path / "cli.ckt").read_bytes()


def test_save_to_a_folder_raises(tmp_path):
    c = cirvo.Circuit(example("rc_lowpass.ckt"))
    with pytest.raises(cirvo.Error):
        c.save(str(tmp_path))
    assert c.path == example("rc_lowpass.ckt")


def parse_abcd(text):
    lines = text.splitlines()
    scale = float(lines[0].split()[1])
    states = int(lines[1].split()[1])
    at = next(i for i, line in enumerate(lines) if line.startswith("ABCD "))
    rows, cols = map(int, lines[at].split()[1:])
    table = np.array([[float(x) for x in line.split()] for line in lines[at + 1:at + 1 + rows]])
    return scale, states, table.reshape(rows, cols)


@pytest.mark.parametrize("name", ABCD_EXAMPLES)
def test_abcd_is_the_command_lines_table(cli, name):
    _, out, _ = cli.run("abcd", example(name))
    scale, n, table = parse_abcd(out)
    m = cirvo.Circuit(example(name)).abcd()
    assert sorted(m) == ["A", "B", "C", "D", "TimeScale"]
    assert m["A"].shape == (n, n)
    stacked = np.block([[m["A"], m["B"]], [m["C"], m["D"]]])
    assert_close(stacked, table, what="ABCD")
    assert_close(m["TimeScale"], scale, what="TimeScale")


def parse_coefficients(text):
    lines = text.splitlines()
    assert lines[0] == "Coefficients of Transfer Function T(s)"
    scale = float(lines[1].rsplit(" ", 1)[1])
    rows = np.array([[float(x) for x in line.split()] for line in lines[3:]])
    return scale, rows


@pytest.mark.parametrize("name", ["rc_lowpass.ckt", "rlc_bandpass.ckt", "sallen_key_lowpass.ckt",
                                  "series_rlc.ckt", "subcircuit_ladder.ckt"])
def test_coefficients_are_the_command_lines_table(cli, name):
    _, out, _ = cli.run("coefficients", example(name))
    scale, rows = parse_coefficients(out)
    k = cirvo.Circuit(example(name)).coefficients()
    got = np.column_stack([k.powers, k.denominator, k.numerators])
    # The table prints up to 15 significant digits.
    assert_close(got, rows, rel=1e-13, what="coefficients")
    assert_close(k.time_scale, scale, rel=1e-13, what="scale")
    assert len(k.names) == k.numerators.shape[1]


SPICE_CASES = [
    ("rc_lowpass.ckt", {}, []),
    ("bridge_rectifier.ckt", {}, []),
    ("bridge_rectifier.ckt", {"held": True}, ["--held"]),
    ("buck_converter.ckt", {"held": True, "passes": 2}, ["--held", "--passes", "2"]),
    ("rlc_bandpass.ckt", {"ac": True}, ["--ac"]),
    ("subcircuit_ladder.ckt", {"ac": True}, ["--ac"]),
    ("gen_noise.ckt", {}, []),
]


@pytest.mark.parametrize("name,kwargs,args", SPICE_CASES)
def test_spice_is_the_command_lines_deck(cli, name, kwargs, args):
    rc, out, err = cli.run("spice", example(name), *args, check=False)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        deck = cirvo.Circuit(example(name)).spice(**kwargs)
    assert deck == out
    told = [str(w.message) for w in caught]
    assert told == messages(err)
    assert (rc != 0) == bool(told)


def test_spice_refuses_a_wrong_pass_count():
    with pytest.raises(cirvo.Error, match="passes"):
        cirvo.Circuit(example("rc_lowpass.ckt")).spice(passes=0)


def test_two_circuits_in_two_threads_give_what_one_thread_gives():
    names = ["rlc_bandpass.ckt", "sallen_key_lowpass.ckt"]
    alone = [cirvo.Circuit(example(n)).freq().gain_db for n in names]
    results = [None, None]

    def run(i):
        c = cirvo.Circuit(example(names[i]))
        for _ in range(5):
            results[i] = c.freq().gain_db

    threads = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for got, want in zip(results, alone):
        assert np.array_equal(got, want)


@pytest.mark.parametrize("name", ["rc_lowpass.ckt", "bridge_rectifier.ckt", "gen_agc.ckt"])
def test_description_is_what_check_prints_and_is_saved(cli, tmp_path, name):
    _, out, _ = cli.run("check", example(name))
    line = next(l for l in out.splitlines() if l.startswith("description: "))
    c = cirvo.Circuit(example(name))
    assert c.description == line[len("description: "):]
    c.description = "changed from a script"
    c.save(str(tmp_path / "d.ckt"))
    _, out, _ = cli.run("check", tmp_path / "d.ckt")
    assert "description: changed from a script" in out.splitlines()
