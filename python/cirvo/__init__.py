"""CIRVO for scripts and notebooks: the program's engine with numpy arrays.

Load a circuit file, change its values, run the analyses and get arrays::

    import cirvo
    c = cirvo.Circuit("bridge_rectifier.ckt")
    for ref, kind, text in c.refs():      # R1, C1, ..., X1.R1, SINE1.S3
        print(ref, kind, text)
    c.set_value("C2", "1m")               # engineering notation, as in the window
    r = c.time(passes=3)                  # r.t, r.names, r.values, r.readings
    p = c.time(steady_state=True)         # the periodic pass
    f = c.freq()                          # f.f, f.names, f.gain_db, f.phase_deg
    t = cirvo.sweep(c, vary={"C2": ["470u", "1m", "2.2m"]})   # {"C2": ..., "V2_pkpk": ...}
    m = c.abcd()                          # {"A": ..., "B": ..., "C": ..., "D": ..., "TimeScale": ...}
    deck = c.spice(held=True)             # the ngspice deck as text

Every analysis runs exactly as cirvo-cli runs it, so the numbers are those of its CSV
outputs. A refusal raises cirvo.Error with the program's own message. The engine runs with
the GIL released: Circuit objects in different threads compute at the same time.
"""

import os as _os

from ._cirvo import Circuit, Error, FreqCurves, TimeTraces, TransferCoefficients  # noqa: F401
from ._cirvo import __version__, sweep  # noqa: F401
from . import _cirvo

__all__ = ["Circuit", "Error", "FreqCurves", "TimeTraces", "TransferCoefficients", "sweep"]


def _find_data_folder():
    """The folder with the generator data (Gendata.txt): the build folder when the module is
    run from it (build/python/cirvo), else share/cirvo of the installation it belongs to
    (<prefix>/lib/python3/dist-packages/cirvo)."""
    here = _os.path.dirname(_os.path.abspath(__file__))
    candidates = [
        _os.path.join(here, "..", ".."),
        _os.path.join(here, "..", "..", "..", "..", "share", "cirvo"),
    ]
    for folder in candidates:
        if _os.path.isfile(_os.path.join(folder, "Gendata.txt")):
            return _os.path.normpath(folder)
    return _os.path.normpath(candidates[0])


_cirvo._set_data_folder(_find_data_folder())

# The classes belong to the package, as help() and tracebacks show them.
for _cls in (Circuit, Error, FreqCurves, TimeTraces, TransferCoefficients):
    _cls.__module__ = __name__
del _cls
