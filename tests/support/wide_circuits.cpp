#include "support/wide_circuits.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/notation.h"

namespace cirvo::test {

LadderDrawer::LadderDrawer(CircuitBuilder& b) : b_(b) {
  b_.V(b_.Ve(1, 1), "Sine1");
  b_.Ground(1, 2);
  b_.Generator(1, "Sine1", "1k", "0", "1", "0");
}

LadderDrawer::LadderDrawer(CircuitBuilder& b, const std::string& from, int row) : b_(b), row_(row) {
  b_.LabelLink(1, row, from);
}

void LadderDrawer::Series(int kind, const std::string& value, int label) {
  if (col_ == 14) {
    // Column 15 takes the label that carries the chain to the next band.
    const std::string name = "W" + std::to_string(++wraps_);
    b_.Wire(b_.H(14, row_));
    b_.LabelLink(15, row_, name);
    row_ += 3;
    col_ = 1;
    b_.LabelLink(1, row_, name);
  }
  b_.Add(kind, b_.H(col_, row_), value, label);
  ++col_;
  shuntHere_ = false;
}

void LadderDrawer::Shunt(int kind, const std::string& value, int label) {
  if (shuntHere_) Series(kWire, "");
  b_.Add(kind, b_.Ve(col_, row_), value, label);
  b_.Ground(col_, row_ + 1);
  shuntHere_ = true;
}

namespace {

std::string Value(double x) {
  std::string text = FormatValue(x);
  while (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

void Range(Model& m, const std::string& from, const std::string& to) {
  m.SweepSettings[10] = from;
  m.SweepSettings[11] = to;
  m.SweepSettings[12] = "400";
  m.SweepSettings[14] = "SINE1";
  m.SweepSettings[19] = "1";
}

// n equal RC sections, or each R `taper` times the one before; probes on the last shunt and,
// for six probes, on shunts spread along the chain.
void RcLadder(Model& m, CircuitBuilder& b, int n, double taper, int probes) {
  LadderDrawer d(b);
  double r = 1000;
  int next = 1;
  for (int s = 0; s < n; ++s) {
    d.Series(kResistor, Value(r));
    int label = 0;
    const bool last = s + 1 == n;
    if (last || (probes > 1 && next < probes && s == (n * next) / probes - 1))
      label = b.VoltageProbe(last ? probes : next++);
    d.Shunt(kCapacitor, "100n", label);
    r *= taper;
  }
  Range(m, "0.01", "10Meg");
}

// An RLC ladder: series L (with its winding resistance) and shunt C, values log-uniform over
// +-2 decades around 1 mH and 1 uF, loaded by 50 ohm.
void RandomRlcLadder(Model& m, CircuitBuilder& b, unsigned seed, int states) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> decades(-2, 2);
  LadderDrawer d(b);
  d.Series(kResistor, "1");
  for (int s = 0; s < states; ++s) {
    const double spread = std::pow(10.0, decades(rng));
    if (s % 2 == 0) {
      d.Series(kInductor, Value(1e-3 * spread));
      d.Series(kResistor, "0.1");
    } else {
      d.Shunt(kCapacitor, Value(1e-6 * spread), s + 1 == states ? b.VoltageProbe(1) : 0);
    }
  }
  if (states % 2 == 1)
    d.Shunt(kResistor, "50", b.VoltageProbe(1));
  else
    d.Shunt(kResistor, "50");
  Range(m, "1", "10Meg");
}

// Two LC stages with R-C damping legs between a stiff source and a converter's input.
void ConverterInputFilter(Model& m, CircuitBuilder& b) {
  LadderDrawer d(b);
  d.Series(kResistor, "1m");
  d.Series(kInductor, "1n");    // the supply's lead
  d.Shunt(kCapacitor, "100m");  // bulk capacitor
  d.Series(kResistor, "10m");
  d.Series(kInductor, "1m");
  d.Shunt(kCapacitor, "1u");
  d.Series(kResistor, "10");
  d.Shunt(kCapacitor, "100u");  // damping leg of the first stage
  d.Series(kResistor, "1m");
  d.Series(kInductor, "10n");
  d.Shunt(kCapacitor, "10n");
  d.Series(kResistor, "1");
  d.Shunt(kResistor, "1k", b.VoltageProbe(1));  // the converter as a resistive load
  Range(m, "1", "100Meg");
}

// The bridge of the rectifier example, its minus rail grounded, a reservoir capacitor and an
// RC ladder of `sections` sections hung on the plus rail.
void BridgeWithLadder(Model& m, CircuitBuilder& b, int sections) {
  b.D(b.Ve(2, 1), "0.1");
  b.D(b.Ve(2, 2), "0.1");
  b.D(b.Ve(6, 1), "0.1");
  b.D(b.Ve(6, 2), "0.1");
  b.WireRun(2, 1, 6, 1);
  b.WireRun(2, 3, 6, 3);
  b.C(b.Ve(3, 1), "100u");
  b.Wire(b.Ve(3, 2));
  b.Ground(4, 3);
  b.LabelLink(4, 1, "P");
  b.Wire(b.H(1, 2));
  b.V(b.Ve(1, 2), "Sine1", b.VoltageProbe(1));
  b.R(b.Ve(1, 3), "1");
  b.Wire(b.Ve(1, 4));
  b.WireRun(1, 5, 7, 5);
  b.WireRun(7, 2, 7, 5);
  b.Wire(b.H(6, 2));
  b.Generator(1, "Sine1", "50", "0", "15", "0");
  LadderDrawer d(b, "P", 8);
  for (int s = 0; s < sections; ++s) {
    d.Series(kResistor, "1k");
    d.Shunt(kCapacitor, "1u", s + 1 == sections ? b.VoltageProbe(2) : 0);
  }
  Range(m, "0.01", "1Meg");
}

}  // namespace

// Seeds whose ladders the coefficient check refuses (not every draw is refused).
unsigned RandomLadderSeed(int states) {
  return states <= 10 ? 8 : states <= 12 ? 6 : 2;
}

std::vector<WideCircuit> WideCircuitNames() {
  return {
      {"rc_ladder_23.ckt", "RC ladder of 23 equal sections"},
      {"rc_taper2_10.ckt", "RC ladder, 10 sections, each R x2"},
      {"rc_taper3_9.ckt", "RC ladder, 9 sections, each R x3"},
      {"rc_taper5_8.ckt", "RC ladder, 8 sections, each R x5"},
      {"rc_taper10_7.ckt", "RC ladder, 7 sections, each R x10"},
      {"rlc_random_10.ckt", "random RLC ladder, 10 states, +-2 decades"},
      {"rlc_random_12.ckt", "random RLC ladder, 12 states, +-2 decades"},
      {"rlc_random_14.ckt", "random RLC ladder, 14 states, +-2 decades"},
      {"input_filter_7.ckt", "two-stage converter input filter, 7 states"},
      {"bridge_ladder_22.ckt", "bridge rectifier with a 21-section RC ladder, 22 states"},
      {"rc_ladder_25_probes6.ckt", "RC ladder of 25 sections, six probes"},
  };
}

void DrawWideCircuit(Model& m, const std::string& name) {
  ApplyStartDefaults(m);
  CircuitBuilder b(m);
  int taper = 0, n = 0;
  if (name == "rc_ladder_23.ckt") {
    RcLadder(m, b, 23, 1, 1);
  } else if (name == "rc_ladder_25_probes6.ckt") {
    RcLadder(m, b, 25, 1, 6);
  } else if (std::sscanf(name.c_str(), "rc_taper%d_%d.ckt", &taper, &n) == 2) {
    RcLadder(m, b, n, taper, 1);
  } else if (std::sscanf(name.c_str(), "rlc_random_%d.ckt", &n) == 1) {
    RandomRlcLadder(m, b, RandomLadderSeed(n), n);
  } else if (name == "input_filter_7.ckt") {
    ConverterInputFilter(m, b);
  } else if (name == "bridge_ladder_22.ckt") {
    BridgeWithLadder(m, b, 21);
  }
  m.CircuitInfo = "Test circuit with widely spread time constants.";
}

std::string SaveWideCircuit(const std::string& programFolder, const std::string& folder,
                            const std::string& name) {
  auto m = std::make_unique<Model>();
  m->ProgramFolder = programFolder;
  DrawWideCircuit(*m, name);
  m->CircuitPath = folder + "/" + name;
  SaveCircuit(*m);
  return m->StatusCode == 0 ? m->CircuitPath : "";
}

}  // namespace cirvo::test
