#!/usr/bin/env python3
"""Two long time sweeps of the cirvo module: one thread running both, then two threads running
one each. The engine runs with the GIL released, so the two threads should take about the time
of one run (goal: at least 1.6 times faster than the single thread).

Run from the project folder after a build:
  PYTHONPATH=build/python /usr/bin/python3 bench/python_threads_bench.py [--passes N] [--repeat R]
"""
import argparse
import os
import threading
import time

import cirvo

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "data", "examples")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--circuit", default=os.path.join(EXAMPLES, "bridge_rectifier.ckt"))
    ap.add_argument("--passes", type=int, default=3000)
    ap.add_argument("--repeat", type=int, default=3, help="best of this many rounds")
    a = ap.parse_args()
    circuits = [cirvo.Circuit(a.circuit), cirvo.Circuit(a.circuit)]
    circuits[0].time(passes=1)  # warm up: the generator data, the first allocations

    def one_thread():
        for c in circuits:
            c.time(passes=a.passes)

    def two_threads():
        threads = [threading.Thread(target=c.time, kwargs={"passes": a.passes}) for c in circuits]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

    def best(fn):
        times = []
        for _ in range(a.repeat):
            start = time.perf_counter()
            fn()
            times.append(time.perf_counter() - start)
        return min(times)

    single = best(one_thread)
    double = best(two_threads)
    print("circuit: %s, %d passes per run, best of %d" % (os.path.basename(a.circuit), a.passes,
                                                          a.repeat))
    print("one thread, two runs one after another: %8.3f s" % single)
    print("two threads, one run each:             %8.3f s" % double)
    print("speed-up: %.2fx (goal >= 1.6x)" % (single / double))


if __name__ == "__main__":
    main()
