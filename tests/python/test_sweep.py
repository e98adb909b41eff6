"""cirvo.sweep against cirvo-cli sweep: the same table (texts equal, numbers to the printed nine
digits), whatever the threads, with its refusals."""
import os
import warnings

import numpy as np
import pytest

import cirvo
from conftest import assert_close, example, message, messages


def cli_table(cli, name, args):
    """The columns of cirvo-cli sweep --csv -, and what it said on stderr."""
    rc, out, err = cli.run("sweep", example(name), "--csv", "-", *args, check=False)
    assert rc == 0, err
    lines = out.splitlines()
    header = lines[0].split(",")
    rows = [line.split(",") for line in lines[1:]]
    return header, rows, err


CASES = [
    ("bridge_rectifier.ckt", {"vary": {"C2": ["100u", "470u", "2.2m"]}, "passes": 3},
     ["--vary", "C2=100u,470u,2.2m", "--passes", "3"]),
    ("bridge_rectifier.ckt", {"vary": {"SINE1.S3": "lin:5:15:3", "R1": ["50", "100"]}},
     ["--vary", "SINE1.S3=lin:5:15:3", "--vary", "R1=50,100"]),
    ("rlc_bandpass.ckt", {"vary": {"R1": "log:10:1k:4"}, "at": "1k"},
     ["--vary", "R1=log:10:1k:4", "--freq", "--at", "1k"]),
    ("rc_lowpass.ckt", {"vary": {"C1": "tol:10%:5"}, "seed": 7},
     ["--vary", "C1=tol:10%:5", "--seed", "7"]),
    ("thyristor_rectifier.ckt", {"vary": {"R1": [47.5, "100"]}, "power": "V1*I2", "thd": "V1"},
     ["--vary", "R1=47.5,100", "--power", "V1*I2", "--thd", "V1"]),
    ("bridge_rectifier.ckt", {"vary": {"C2": [470e-6, "1m"]}, "thd": "V2"},
     ["--vary", "C2=0.00046999999999999999,1m", "--thd", "V2"]),
    ("buck_converter.ckt", {"vary": {"L1": ["10m", "22m"]}, "exact_switching": True},
     ["--vary", "L1=10m,22m", "--exact-switching"]),
    ("bridge_rectifier.ckt", {"vary": {"C2": ["470u", "2.2m"]}, "steady_state": True},
     ["--vary", "C2=470u,2.2m", "--steady-state"]),
]


def compare(got, header, rows):
    assert list(got) == header
    for j, name in enumerate(header):
        column = [r[j] for r in rows]
        if got[name].dtype.kind in "US":
            assert list(got[name]) == column, name
        else:
            want = np.array([float(x) if x else np.nan for x in column])
            assert_close(got[name], want, what=name)


@pytest.mark.parametrize("name,kwargs,args", CASES)
def test_sweep_equals_the_command_lines_table(cli, name, kwargs, args):
    header, rows, err = cli_table(cli, name, args)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        got = cirvo.sweep(cirvo.Circuit(example(name)), **kwargs)
    compare(got, header, rows)
    told = [str(w.message) for w in caught]
    assert told == [line for line in messages(err) if "refused" in line]


def test_the_table_is_the_same_whatever_the_threads():
    c = cirvo.Circuit(example("bridge_rectifier.ckt"))
    vary = {"C2": "log:100u:4.7m:6", "R1": ["50", "100"]}
    one = cirvo.sweep(c, vary=vary, jobs=1)
    many = cirvo.sweep(c, vary=vary, jobs=5)
    assert list(one) == list(many)
    for name in one:
        assert np.array_equal(one[name], many[name]), name


def test_each_row_is_the_edited_circuits_time_run():
    c = cirvo.Circuit(example("bridge_rectifier.ckt"))
    table = cirvo.sweep(c, vary={"C2": ["220u", "1m"]}, passes=2)
    for i, value in enumerate(table["C2"]):
        edited = cirvo.Circuit(example("bridge_rectifier.ckt"))
        edited.set_value("C2", value)
        r = edited.time(passes=2).readings["V2"]
        assert table["V2_pkpk"][i] == r["pkpk"] and table["V2_rms"][i] == r["rms"]
    assert c.value("C2") == "470u"  # the circuit itself is not changed


def test_the_circuits_settings_and_values_are_those_swept(cli, tmp_path):
    c = cirvo.Circuit(example("bridge_rectifier.ckt"))
    c.set_setting(7, "5m")
    c.set_value("R1", "200")
    edited = str(tmp_path / "edited.ckt")
    c.save(edited)
    rc, out, err = cli.run("sweep", edited, "--csv", "-", "--vary", "C2=470u,1m")
    header = out.splitlines()[0].split(",")
    rows = [line.split(",") for line in out.splitlines()[1:]]
    compare(cirvo.sweep(c, vary={"C2": ["470u", "1m"]}), header, rows)


def test_a_refused_run_gives_its_message_and_a_warning(cli):
    # A timebase the calculation step cannot follow with the larger inductor.
    args = ["--vary", "L1=10m,220u"]
    header, rows, err = cli_table(cli, "buck_converter.ckt", args)
    assert rows[1][-1], "the second run should have been refused"
    with pytest.warns(RuntimeWarning, match="1 of 2 runs refused"):
        got = cirvo.sweep(cirvo.Circuit(example("buck_converter.ckt")), vary={"L1": ["10m", "220u"]})
    compare(got, header, rows)
    assert got["message"][0] == "" and "timebase rejected" in got["message"][1]


@pytest.mark.parametrize("kwargs,args", [
    ({"vary": {"C9": ["1u"]}}, ["--vary", "C9=1u"]),
    ({"vary": {"C2": "log:1:2"}}, ["--vary", "C2=log:1:2"]),
])
def test_a_sweep_that_cannot_run_raises_the_programs_message(cli, kwargs, args):
    rc, _, err = cli.run("sweep", example("bridge_rectifier.ckt"), *args, check=False)
    assert rc == 1
    with pytest.raises(cirvo.Error) as e:
        cirvo.sweep(cirvo.Circuit(example("bridge_rectifier.ckt")), **kwargs)
    assert str(e.value) == message(err)


def test_values_that_the_list_form_cannot_hold_are_refused():
    c = cirvo.Circuit(example("rc_lowpass.ckt"))
    with pytest.raises(cirvo.Error, match="','"):
        cirvo.sweep(c, vary={"C1": ["10u,5"]})
    with pytest.raises(cirvo.Error, match="nothing to vary"):
        cirvo.sweep(c, vary={})
    with pytest.raises(TypeError):
        cirvo.sweep(c, vary={"C1": [None]})
    with pytest.raises(cirvo.Error, match="time sweep"):
        cirvo.sweep(c, vary={"C1": ["1u"]}, at="1k", passes=2)
    with pytest.raises(cirvo.Error, match="periodic pass"):
        cirvo.sweep(c, vary={"C1": ["1u"]}, passes=2, steady_state=True)


def test_ctrl_c_stops_a_long_sweep():
    import signal
    import threading
    import time

    c = cirvo.Circuit(example("bridge_rectifier.ckt"))
    # About a minute of runs on one thread; the interrupt comes after a fifth of a second.
    timer = threading.Timer(0.2, lambda: os.kill(os.getpid(), signal.SIGINT))
    start = time.monotonic()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        cirvo.sweep(c, vary={"C2": "lin:100u:4.7m:4000"}, passes=10, jobs=1)
    timer.join()
    assert time.monotonic() - start < 20
