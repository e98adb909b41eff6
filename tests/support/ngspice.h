// ngspice as the independent reference of the analysis tests: the analysed netlist written as
// a SPICE deck, and ngspice run in batch mode on it. ngspice is a declared dependency of the
// project (scripts/install-deps.sh), so a test that cannot run it fails instead of skipping.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace cirvo::test {

// The message a test fails with when ngspice cannot be run.
constexpr const char* kNgspiceMissing =
    "ngspice cannot be run: it is a dependency of the project (scripts/install-deps.sh installs "
    "it) and the reference these results are checked against";

// True when "ngspice" can be started.
bool NgspiceInstalled();

// The circuit of m's netlist, as the analysis left it, as SPICE element lines with the element
// values the program holds (ElemValue, single precision); a diode or switch is the resistor
// "R<row>" of its present configuration, for a caller to replace. Node k is "n<k>", node 0 is
// ground. Input i's source gets sourceSpec[i - 1] after its nodes ("DC 0 AC 1", "PWL(...)").
// probeVectors receives the ngspice expression of each output 1..ProbeCount: the voltage
// V(Node1) - V(Node2) of the probed element, or its current from Node1 to Node2 (through a
// 0 V sense source in series). Returns "" and sets why when an element has no SPICE form here.
std::string SpiceNetlist(const Model& m, const std::vector<std::string>& sourceSpec,
                         std::vector<std::string>& probeVectors, std::string& why);

// A file in the build folder for ngspice's data of run `name`.
std::string NgspiceFile(const std::string& name, const std::string& extension);

// Runs "ngspice -b" on deck (written as NgspiceFile(name, "cir")); the deck's control block
// writes its data with wrdata to NgspiceFile(name, "txt"). Returns the rows of numbers of that
// file (empty, with why set, when ngspice wrote none).
std::vector<std::vector<double>> RunNgspice(const std::string& name, const std::string& deck,
                                            std::string& why);

// "%.17g" of x: SPICE numbers that read back exactly.
std::string SpiceNumber(double x);

}  // namespace cirvo::test
