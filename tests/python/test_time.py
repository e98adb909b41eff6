"""Circuit.time against cirvo-cli time: the traces of every pass, the readings, the refusals,
an edited circuit, and two circuits in two threads."""
import os
import threading
import warnings

import numpy as np
import pytest

import cirvo
from conftest import EXAMPLES, TEST_DATA, assert_close, example, message, messages

ALL_EXAMPLES = sorted(f for f in os.listdir(EXAMPLES) if f.endswith(".ckt"))

CASES = [(name, {}, []) for name in ALL_EXAMPLES] + [
    ("bridge_rectifier.ckt", {"passes": 3}, ["--passes", "3"]),
    ("gen_noise.ckt", {"passes": 2}, ["--passes", "2"]),
    ("buck_converter.ckt", {"exact_switching": True}, ["--exact-switching"]),
    ("gen_battery.ckt", {"passes": 4}, ["--passes", "4"]),
    ("phase_control.ckt", {"passes": 2, "exact_switching": True},
     ["--passes", "2", "--exact-switching"]),
]


def readings_lines(r):
    """The readings as cirvo-cli time prints them."""
    return ["%s rms=%.6g av=%.6g max=%.6g min=%.6g pkpk=%.6g"
            % (name, d["rms"], d["av"], d["max"], d["min"], d["pkpk"])
            for name, d in r.readings.items()]


@pytest.mark.parametrize("name,kwargs,args", CASES,
                         ids=["%s%s" % (c[0], "".join(c[2])) for c in CASES])
def test_time_equals_the_csv_and_the_readings(cli, name, kwargs, args):
    header, want = cli.csv("time", example(name), "--csv", "-", *args)
    _, out, err = cli.run("time", example(name), *args)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        r = cirvo.Circuit(example(name)).time(**kwargs)
    assert header == ["t"] + r.names
    assert r.t.dtype == np.float64 and r.t.ndim == 1
    assert r.values.shape == (len(r.t), len(r.names))
    assert_close(r.t, want[:, 0], what="t")
    assert_close(r.values, want[:, 1:], what="values")
    # Every reading line of the command line, before its spectrum and pass time.
    printed = [line for line in out.splitlines() if " rms=" in line]
    assert readings_lines(r) == printed
    assert [str(w.message) for w in caught] == messages(err)


def test_readings_hold_the_engines_doubles():
    r = cirvo.Circuit(example("bridge_rectifier.ckt")).time(passes=2)
    v1 = r.readings["V1"]
    assert sorted(v1) == ["av", "max", "min", "pkpk", "rms"]
    assert all(isinstance(x, float) for x in v1.values())
    # The sine of amplitude 15: its peak to far more than the printed six digits.
    assert abs(v1["max"] - 15) < 1e-9 and v1["max"] != 15


def test_a_refused_setting_raises_the_programs_message(cli):
    path = example("rc_lowpass.ckt")
    rc, _, err = cli.run("time", path, "--set", "7=1000", check=False)
    assert rc == 1 and "timebase rejected" in err
    c = cirvo.Circuit(path)
    c.set_setting(7, "1000")
    with pytest.raises(cirvo.Error) as e:
        c.time()
    assert str(e.value) == message(err)


def test_a_refused_analysis_raises_the_programs_message(cli):
    path = os.path.join(TEST_DATA, "circuit_old23.ckt")
    rc, _, err = cli.run("time", path, check=False)
    assert rc == 1
    with pytest.raises(cirvo.Error) as e:
        cirvo.Circuit(path).time()
    assert str(e.value) == message(err)


def test_a_wrong_pass_count_is_refused():
    c = cirvo.Circuit(example("rc_lowpass.ckt"))
    for passes in (0, -1, 100001):
        with pytest.raises(cirvo.Error, match="passes"):
            c.time(passes=passes)


@pytest.mark.parametrize("name,ref,text", [
    ("bridge_rectifier.ckt", "C2", "1m"),
    ("bridge_rectifier.ckt", "SINE1.S3", "9"),
    ("subcircuit_ladder.ckt", "X2", "10k"),
    ("buck_converter.ckt", "L1", "22m"),
    ("buck_converter.ckt", "CONST.S1", "24"),
])
def test_set_value_then_time_equals_the_edited_file(cli, tmp_path, name, ref, text):
    c = cirvo.Circuit(example(name))
    before = c.time().values
    c.set_value(ref, text)
    edited = str(tmp_path / "edited.ckt")
    c.save(edited)
    header, want = cli.csv("time", edited, "--csv", "-")
    got = c.time()
    assert header == ["t"] + got.names
    assert_close(got.values, want[:, 1:], what="values")
    assert not np.array_equal(got.values, before)


def test_the_circuits_tables_stay_as_they_were_after_a_run():
    c = cirvo.Circuit(example("bridge_rectifier.ckt"))
    settings = [c.setting(i) for i in range(31)]
    refs = c.refs()
    first = c.time(passes=2).values
    assert [c.setting(i) for i in range(31)] == settings
    assert c.refs() == refs
    assert np.array_equal(c.time(passes=2).values, first)


def test_two_circuits_in_two_threads_give_what_one_thread_gives():
    names = ["bridge_rectifier.ckt", "gen_noise.ckt", "buck_converter.ckt", "gen_agc.ckt"]
    alone = [cirvo.Circuit(example(n)).time(passes=3).values for n in names]
    results = [None] * len(names)
    errors = []

    def run(i):
        try:
            c = cirvo.Circuit(example(names[i]))
            for _ in range(3):
                results[i] = c.time(passes=3).values
        except Exception as e:  # pragma: no cover - reported below
            errors.append(e)

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(names))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors
    for got, want, name in zip(results, alone, names):
        assert np.array_equal(got, want), name


def test_one_circuit_used_from_two_threads_takes_turns():
    c = cirvo.Circuit(example("bridge_rectifier.ckt"))
    want = c.time(passes=2).values
    results = []

    def run():
        results.append(c.time(passes=2).values)

    threads = [threading.Thread(target=run) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len(results) == 2 and all(np.array_equal(r, want) for r in results)


STEADY = [(example("bridge_rectifier.ckt"), {}, []),
          (example("rc_lowpass.ckt"), {}, []),
          (example("buck_converter.ckt"), {"exact_switching": True}, ["--exact-switching"]),
          (os.path.join(TEST_DATA, "steady_half_wave.ckt"), {}, []),
          (os.path.join(TEST_DATA, "steady_boost.ckt"), {}, [])]


@pytest.mark.parametrize("path,kwargs,args", STEADY, ids=[os.path.basename(s[0]) for s in STEADY])
def test_steady_state_equals_the_command_line(cli, path, kwargs, args):
    header, want = cli.csv("time", path, "--steady-state", "--csv", "-", *args)
    _, out, err = cli.run("time", path, "--steady-state", *args)
    r = cirvo.Circuit(path).time(steady_state=True, **kwargs)
    assert header == ["t"] + r.names
    assert_close(r.t, want[:, 0], what="t")
    assert_close(r.values, want[:, 1:], what="values")
    assert readings_lines(r) == [line for line in out.splitlines() if " rms=" in line]
    assert r.steady_state in err.splitlines() and r.steady_state.startswith("steady state: converged")
    assert cirvo.Circuit(path).time().steady_state == ""


def test_a_refused_steady_state_raises_the_programs_message(cli):
    path = example("gen_noise.ckt")
    rc, _, err = cli.run("time", path, "--steady-state", check=False)
    assert rc == 1
    with pytest.raises(cirvo.Error) as e:
        cirvo.Circuit(path).time(steady_state=True)
    assert str(e.value) == message(err)
    with pytest.raises(cirvo.Error, match="periodic pass"):
        cirvo.Circuit(example("rc_lowpass.ckt")).time(passes=3, steady_state=True)
