// Many random linear circuits, drawn on the grid as element rows and taken through the whole
// analysis (ReNumber, CtoC2, FindStateEq, BuildABCD). At several frequencies the transfer
// matrix C (sI - A)^-1 B + D of the result is compared with a complex branch/nodal analysis
// of the netlist written here, independent of the tree, the loop matrix and the tableau.
//
// CIRVO_RANDOM_SEEDS=n runs n circuits instead of 1000; CIRVO_DEBUG_SEED=k prints circuit k's
// netlist, matrices and responses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/abcd.h"
#include "analysis/netlist.h"
#include "analysis/state_equations.h"
#include "model/model.h"
#include "model/notation.h"
#include "model/status.h"
#include "support/nodal_reference.h"

namespace cirvo {
namespace {

using test::BranchSolve;
using test::RefElement;
using test::ReferenceElements;
using test::SolveComplex;

// The comparison itself runs in extended precision, so that what remains of a difference is
// the rounding of the analysis (and the conditioning of the circuit), not of the check.
using Real = long double;
using Complex = std::complex<Real>;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Random circuits as abstract two-terminal parts.

struct CircuitPart {
  int kind;          // element kind 2..9
  int node1, node2;  // abstract nodes, 0 = ground
  std::string text;
  int label = 0;
};

struct RandomCircuit {
  std::vector<CircuitPart> parts;
  std::vector<std::pair<int, int>> probes;  // (label 1..9, probe kind 2 = voltage, 3 = current)
  int nodes = 0;                            // abstract nodes 1..nodes
  std::string family;
};

class CircuitMaker {
 public:
  explicit CircuitMaker(unsigned seed) : rng_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  // A value text in engineering notation for a resistor, capacitor or inductor.
  std::string ValueText(int kind) {
    static const char* kMantissa[] = {"1", "1.5", "2.2", "3.3", "4.7", "6.8"};
    static const char* kOhms[] = {"0", "00", "k", "0k", "00k"};
    static const char* kFarads[] = {"n", "0n", "00n", "u", "0u"};
    static const char* kHenries[] = {"00u", "m", "0m", "00m"};
    const std::string mant = kMantissa[Pick(0, 5)];
    if (kind == kResistor) return Decorate(mant, kOhms[Pick(0, 4)]);
    if (kind == kCapacitor) return Decorate(mant, kFarads[Pick(0, 4)]);
    return Decorate(mant, kHenries[Pick(0, 3)]);
  }

  // The value text of a controlled source: a gain, "," and the signed controlling label.
  // Voltage-controlled current sources get a transconductance in mA/V.
  std::string ControlText(RandomCircuit& c, bool currentOut) {
    static const char* kGains[] = {"0.5", "1.5", "2.2", "3.3", "0.25", "4.7"};
    const int label = ControlLabel(c);
    const bool byCurrent = Chance(0.5);
    std::string gain = Decorate(kGains[Pick(0, 5)], currentOut && !byCurrent ? "m" : "");
    if (Chance(0.5)) gain = "-" + gain;
    return gain + "," + std::to_string(byCurrent ? -label : label);
  }

  int ReactiveOrResistor() {
    const int r = Pick(0, 2);
    return r == 0 ? kResistor : (r == 1 ? kCapacitor : kInductor);
  }

  // A ladder (series parts between successive nodes, shunt parts to ground) or a bridge, fed by
  // a voltage source through a resistor, with optional extras.
  RandomCircuit Make() {
    RandomCircuit c;
    // Node 1 is the source node: only the source and its series resistor touch it, so that no
    // capacitor loop can run through the source.
    c.nodes = 1;
    Add(c, kVoltageSource, 1, 0, "Sine1");
    const int feed = NewNode(c);
    Add(c, kResistor, 1, feed, ValueText(kResistor));
    std::vector<int> shuntNodes;  // nodes with a direct resistor or capacitor to ground
    if (Chance(0.5)) {
      c.family = "ladder";
      int node = feed;
      const int sections = Pick(2, 6);
      for (int s = 0; s < sections; ++s) {
        const int shunt = ReactiveOrResistor();
        Add(c, shunt, node, 0, ValueText(shunt));
        if (shunt != kInductor) shuntNodes.push_back(node);
        if (s + 1 == sections) break;
        const int next = NewNode(c);
        const int series = ReactiveOrResistor();
        AddSeries(c, series, node, next);
        node = next;
      }
      if (Chance(0.5)) {
        Add(c, kResistor, node, 0, ValueText(kResistor));
        shuntNodes.push_back(node);
      }
    } else {
      c.family = "bridge";
      const int left = NewNode(c), right = NewNode(c);
      for (auto [a, b] : {std::pair{feed, left}, {feed, right}, {left, right}}) {
        AddSeries(c, ReactiveOrResistor(), a, b);
      }
      for (int n : {left, right}) {
        const int k = ReactiveOrResistor();
        Add(c, k, n, 0, ValueText(k));
        if (k != kInductor) shuntNodes.push_back(n);
      }
      if (Chance(0.5)) {
        Add(c, kResistor, left, 0, ValueText(kResistor));
        shuntNodes.push_back(left);
      }
    }

    // Excess capacitors: a second capacitor across an existing one, or a capacitor between two
    // nodes that both have a capacitor to ground (a loop of three).
    if (Chance(0.4)) {
      std::vector<int> caps;
      for (size_t i = 0; i < c.parts.size(); ++i)
        if (c.parts[i].kind == kCapacitor) caps.push_back(static_cast<int>(i));
      if (!caps.empty()) {
        const CircuitPart p = c.parts[caps[Pick(0, static_cast<int>(caps.size()) - 1)]];
        const bool flip = Chance(0.5);
        Add(c, kCapacitor, flip ? p.node2 : p.node1, flip ? p.node1 : p.node2,
            ValueText(kCapacitor));
        c.family += "+parallelC";
      }
    }
    if (Chance(0.3)) {
      std::vector<int> grounded;
      for (const CircuitPart& p : c.parts)
        if (p.kind == kCapacitor && p.node2 == 0 && p.node1 != 1) grounded.push_back(p.node1);
      std::sort(grounded.begin(), grounded.end());
      grounded.erase(std::unique(grounded.begin(), grounded.end()), grounded.end());
      if (grounded.size() >= 2) {
        Add(c, kCapacitor, grounded[0], grounded[1], ValueText(kCapacitor));
        c.family += "+Cloop";
      }
    }
    // Excess inductors: a star of inductors around a node of its own (an inductor cut set).
    if (Chance(0.3)) {
      const int star = NewNode(c);
      Add(c, kInductor, feed, star, ValueText(kInductor));
      Add(c, kInductor, star, 0, ValueText(kInductor));
      if (Chance(0.5))
        Add(c, kInductor, star, shuntNodes.empty() ? 0 : shuntNodes[0], ValueText(kInductor));
      c.family += "+Lstar";
    }

    // Controlled sources, each controlled by the voltage or current of a passive part.
    if (Chance(0.5)) {
      // A controlled voltage source drives a node of its own, loaded by a resistor and fed
      // back into the circuit through another.
      const int out = NewNode(c);
      const std::string text = ControlText(c, false);
      if (Chance(0.5)) {
        Add(c, kControlledVoltage, out, 0, text);
      } else {
        Add(c, kControlledVoltage, 0, out, text);
      }
      Add(c, kResistor, out, 0, ValueText(kResistor));
      Add(c, kResistor, out, shuntNodes.empty() ? feed : shuntNodes.back(), ValueText(kResistor));
      shuntNodes.push_back(out);
      c.family += "+v";
    }
    if (Chance(0.5) && !shuntNodes.empty()) {
      const int at = shuntNodes[Pick(0, static_cast<int>(shuntNodes.size()) - 1)];
      const std::string text = ControlText(c, true);
      if (Chance(0.5)) {
        Add(c, kControlledCurrent, at, 0, text);
      } else {
        Add(c, kControlledCurrent, 0, at, text);
      }
      c.family += "+i";
    }
    // A second, independent current source into a node with a resistor or capacitor to ground
    // (its loop then holds no inductor).
    if (Chance(0.4) && !shuntNodes.empty()) {
      const int at = shuntNodes[Pick(0, static_cast<int>(shuntNodes.size()) - 1)];
      if (Chance(0.5)) {
        Add(c, kCurrentSource, 0, at, "Sine2");
      } else {
        Add(c, kCurrentSource, at, 0, "Sine2");
      }
      c.family += "+I";
    }

    // Probes: voltage or current of up to six parts (sources included).
    const int probes = Pick(1, 6);
    for (int i = 0; i < probes; ++i) {
      const int part = Pick(0, static_cast<int>(c.parts.size()) - 1);
      if (c.parts[part].label != 0) continue;
      const int label = static_cast<int>(c.probes.size()) + 1;
      c.parts[part].label = label;
      c.probes.push_back({label, Chance(0.5) ? 2 : 3});
    }
    if (c.probes.empty()) {
      // The source never controls anything, so it is free: probe its current.
      c.parts[0].label = 1;
      c.probes.push_back({1, 3});
    }
    return c;
  }

  int NewNode(RandomCircuit& c) { return ++c.nodes; }

 private:
  static std::string Decorate(const std::string& mant, const std::string& tail) {
    // "4.7" + "0k" -> "47k", "1.5" + "00" -> "150": shift the decimal point for each "0".
    std::string digits = mant;
    std::string rest = tail;
    while (!rest.empty() && rest[0] == '0') {
      const size_t dot = digits.find('.');
      if (dot == std::string::npos) {
        digits += "0";
      } else if (dot + 2 == digits.size()) {
        digits.erase(dot, 1);
      } else {
        std::swap(digits[dot], digits[dot + 1]);
      }
      rest.erase(0, 1);
    }
    return digits + rest;
  }

  void Add(RandomCircuit& c, int kind, int a, int b, const std::string& text) {
    c.parts.push_back({kind, a, b, text, 0});
  }

  // A series part; an inductor is sometimes split into two in series through a node of its
  // own (an inductor cut set).
  void AddSeries(RandomCircuit& c, int kind, int a, int b) {
    if (kind == kInductor && Chance(0.4)) {
      const int mid = NewNode(c);
      Add(c, kInductor, a, mid, ValueText(kInductor));
      Add(c, kInductor, mid, b, ValueText(kInductor));
      c.family += "+seriesL";
      return;
    }
    if (Chance(0.5)) std::swap(a, b);
    Add(c, kind, a, b, ValueText(kind));
  }

  // Label of a passive part to control a source (given a label above the probe labels when it
  // has none yet).
  int ControlLabel(RandomCircuit& c) {
    std::vector<int> passive;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      const int k = c.parts[i].kind;
      if (k == kResistor || k == kCapacitor || k == kInductor)
        passive.push_back(static_cast<int>(i));
    }
    CircuitPart& p = c.parts[passive[Pick(0, static_cast<int>(passive.size()) - 1)]];
    if (p.label == 0) p.label = 10 + nextControlLabel_++;
    return p.label;
  }

  std::mt19937 rng_;
  int nextControlLabel_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Drawing: every part on a vertical edge of its own (pin 1 on top), each pin tied to its node
// by a label named after the node (or a ground), either at the pin itself or at the end of a
// short wire: upwards from pin 1, to the right from pin 2. Up to 35 parts on five bands of
// seven columns, three grid rows per band.

int VerticalLoc(int p, int q) {
  return -(16 * q + p);
}  // edge (p,q)-(p,q+1)
int HorizontalLoc(int p, int q) {
  return 16 * q + p + 1;
}  // edge (p,q)-(p+1,q)

std::string NodeName(int node) {
  static const std::string kNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  return std::string(1, kNames[node - 1]);
}

constexpr size_t kMaxDrawnParts = 35;

bool Draw(Model& m, const RandomCircuit& c, std::mt19937& rng) {
  if (c.parts.size() > kMaxDrawnParts || c.nodes > 52) return false;
  // A label or ground whose own point is the pin end of locator loc.
  auto tie = [&](int node, int loc) {
    if (node == 0) {
      InsertElement(m, 0, loc, kGround, 0, "");
    } else {
      InsertElement(m, 0, loc, kLabelLink, 0, NodeName(node));
    }
  };
  for (size_t e = 0; e < c.parts.size(); ++e) {
    const CircuitPart& part = c.parts[e];
    const int band = static_cast<int>(e) / 7;
    const int p = 1 + 2 * (static_cast<int>(e) % 7);
    const int top = 3 * band + 2;  // pin 1 at (p, top), pin 2 at (p, top + 1)
    if (InsertElement(m, 0, VerticalLoc(p, top), part.kind, part.label, part.text) == 0)
      return false;
    if (rng() % 2) {
      tie(part.node1, HorizontalLoc(p, top));
    } else {
      InsertElement(m, 0, VerticalLoc(p, top - 1), kWire, 0, "");
      tie(part.node1, HorizontalLoc(p, top - 1));
    }
    if (rng() % 2) {
      tie(part.node2, HorizontalLoc(p, top + 1));
    } else {
      InsertElement(m, 0, HorizontalLoc(p, top + 1), kWire, 0, "");
      tie(part.node2, VerticalLoc(p + 1, top + 1));
    }
  }
  return true;
}

void SetUpGenerators(Model& m, const RandomCircuit& c) {
  for (auto& name : m.GenKindName) name = "%";
  m.GenKindName[7] = "SIN";  // both sources are sine generators
  m.GenDataRead = true;
  for (auto& slot : m.Generators) slot.Setting[0] = "*";
  m.Generators[1].Setting[0] = "SINE1";
  m.Generators[2].Setting[0] = "SINE2";
  m.ProbeKind.fill(0);
  for (auto [label, kind] : c.probes) m.ProbeKind[label] = static_cast<int16_t>(kind);
}

// ---------------------------------------------------------------------------------------------
// Transfer matrix [output][input] of the state-space result at s = j omega, with A and B
// rescaled from scaled time to seconds. terms[o][k] receives the size the evaluation works at:
// the largest coefficient of output row o (C and D) times (sum |x| + 1). The assembly leaves
// rounding of about eps times its row's size (more in badly scaled circuits) in every
// coefficient, exact zeros included, and the states weight it.
std::vector<std::vector<Complex>> StateSpaceResponse(const Model& m, double omega,
                                                     std::vector<std::vector<double>>& terms) {
  terms.assign(m.OutputCount, std::vector<double>(m.InputCount));
  const int n = m.StateCount, ni = m.InputCount, no = m.OutputCount;
  std::vector<std::vector<Complex>> h(no, std::vector<Complex>(ni));
  for (int k = 0; k < ni; ++k) {
    std::vector<Complex> x;
    if (n > 0) {
      std::vector<std::vector<Complex>> a(n, std::vector<Complex>(n));
      std::vector<Complex> b(n);
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) a[i][j] = -m.TimeScale * m.ABCD[i + 1][j + 1];
        a[i][i] += Complex(0, omega);
        b[i] = m.TimeScale * m.ABCD[i + 1][n + 1 + k];
      }
      x = SolveComplex(std::move(a), std::move(b));
      if (x.empty()) return {};
    }
    double stateSum = 1;
    for (const Complex& v : x) stateSum += double(std::abs(v));
    for (int o = 0; o < no; ++o) {
      Complex y = m.ABCD[n + 1 + o][n + 1 + k];
      for (int j = 0; j < n; ++j) y += Real(m.ABCD[n + 1 + o][j + 1]) * x[j];
      double rowSize = 0;
      for (int j = 1; j <= n + ni; ++j)
        rowSize = std::max(rowSize, std::fabs(m.ABCD[n + 1 + o][j]));
      const double size = rowSize * stateSum;
      h[o][k] = y;
      terms[o][k] = size;
    }
  }
  return h;
}

struct Comparison {
  double worst = 0;                 // relative to the reference value
  std::array<double, 6> worstAt{};  // the same per frequency
  double worstOfTerms = 0;          // relative to max |C D| (sum |x| + 1)
  int circuits = 0;
  int points = 0;
  std::string worstCase, worstOfTermsCase;
};

// Runs the chain on the drawn circuit and compares with the reference. Returns the analysis
// status; adds to `cmp` when the analysis succeeded.
int AnalyseAndCompare(const RandomCircuit& c, unsigned seed, Comparison& cmp) {
  auto model = std::make_unique<Model>();
  Model& m = *model;
  std::mt19937 drawRng(seed);
  if (!Draw(m, c, drawRng)) return -1;
  SetUpGenerators(m, c);
  ReNumber(m, 0);
  EXPECT_EQ(m.StatusCode, 0);
  CtoC2(m);
  EXPECT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.NetCount, static_cast<int>(c.parts.size())) << c.family;
  const std::vector<RefElement> elems = ReferenceElements(m);
  int nodes = 0;
  for (const RefElement& el : elems) nodes = std::max({nodes, el.node1, el.node2});

  FindStateEq(m);
  if (m.StatusCode == 0) BuildABCD(m);
  if (m.StatusCode != 0) {
    if (const char* dbg = std::getenv("CIRVO_DEBUG_SEED"); dbg && std::to_string(seed) == dbg) {
      std::printf("status %s\n", StatusLine(m).c_str());
      for (const RefElement& el : elems)
        std::printf("ty %d %d-%d lbl %d val %.9g ctrl %d %s\n", el.ty, el.node1, el.node2, el.label,
                    el.value, el.controlLabel, el.name.c_str());
    }
    return m.StatusCode;
  }

  // Which netlist element each input and each output stands for.
  std::vector<int> inputElem, outputElem, outputKind;
  for (int i = 1; i <= m.InputCount; ++i) {
    const std::string& name = m.NetList[m.SourceRow[i]].Value;
    int found = -1;
    for (size_t r = 0; r < elems.size(); ++r)
      if ((elems[r].ty == 1 || elems[r].ty == 10) && elems[r].name == name) found = int(r);
    EXPECT_GE(found, 0) << name;
    inputElem.push_back(found);
  }
  EXPECT_EQ(m.OutputCount, static_cast<int>(c.probes.size()));
  for (int o = 1; o <= m.OutputCount; ++o) {
    const int label = m.OutputProbe[o];
    int found = -1;
    for (size_t r = 0; r < elems.size(); ++r)
      if (elems[r].label == label) found = int(r);
    EXPECT_GE(found, 0) << "probe " << label;
    outputElem.push_back(found);
    outputKind.push_back(m.ProbeKind[label]);
  }
  if (::testing::Test::HasFailure()) return -2;

  static const double kFrequencies[] = {3, 50, 700, 5e3, 4e4, 3e5};
  // Reference responses, [frequency][output][input].
  std::vector<std::vector<std::vector<Complex>>> ref, got;
  std::vector<std::vector<std::vector<double>>> terms;
  for (double f : kFrequencies) {
    const double omega = 2 * kPi * f;
    std::vector<std::vector<Complex>> h(m.OutputCount, std::vector<Complex>(m.InputCount));
    for (int k = 0; k < m.InputCount; ++k) {
      const std::vector<Complex> x = BranchSolve(elems, nodes, inputElem[k], omega);
      if (x.empty()) return -3;
      for (int o = 0; o < m.OutputCount; ++o) {
        const RefElement& el = elems[outputElem[o]];
        Complex y;
        if (outputKind[o] == 2) {
          y = (el.node1 > 0 ? x[el.node1 - 1] : 0.0) - (el.node2 > 0 ? x[el.node2 - 1] : 0.0);
        } else {
          y = x[nodes + outputElem[o]];
        }
        h[o][k] = y;
      }
    }
    ref.push_back(h);
    terms.emplace_back();
    got.push_back(StateSpaceResponse(m, omega, terms.back()));
    if (got.back().empty()) return -4;
  }
  // Two measures. The plain relative error, where the reference value is at least 1e-3 of the
  // output's largest value over all inputs and frequencies. And the error relative to the size
  // the state-space evaluation works at: the output row's largest coefficient times
  // (sum |x| + 1) (or the reference value, or 1e-9 of the output's largest value, when larger). An
  // output that is a small difference of large state terms carries the absolute rounding of those
  // terms, which the first measure magnifies and the second does not; a wrong term or sign shows in
  // both.
  for (int o = 0; o < m.OutputCount; ++o) {
    double scale = 0;
    for (const auto& h : ref)
      for (const Complex& v : h[o]) scale = std::max(scale, double(std::abs(v)));
    if (scale == 0) continue;
    for (size_t f = 0; f < ref.size(); ++f) {
      for (int k = 0; k < m.InputCount; ++k) {
        const double diff = double(std::abs(got[f][o][k] - ref[f][o][k]));
        const double size = double(std::abs(ref[f][o][k]));
        char where[200];
        std::snprintf(where, sizeof where, "seed %u (%s) output %d input %d at %g Hz", seed,
                      c.family.c_str(), o + 1, k + 1, kFrequencies[f]);
        ++cmp.points;
        if (size >= 1e-3 * scale) {
          cmp.worstAt[f] = std::max(cmp.worstAt[f], diff / size);
          if (diff / size > cmp.worst) {
            cmp.worst = diff / size;
            cmp.worstCase = where;
          }
        }
        const double ofTerms = diff / std::max({size, terms[f][o][k], 1e-9 * scale});
        if (ofTerms > cmp.worstOfTerms) {
          cmp.worstOfTerms = ofTerms;
          cmp.worstOfTermsCase = where;
        }
      }
    }
  }
  if (const char* dbg = std::getenv("CIRVO_DEBUG_SEED"); dbg && std::to_string(seed) == dbg) {
    for (const RefElement& el : elems)
      std::printf("ty %d %d-%d lbl %d val %.9g ctrl %d %s\n", el.ty, el.node1, el.node2, el.label,
                  el.value, el.controlLabel, el.name.c_str());
    std::printf("TS %g states %d\n", m.TimeScale, m.StateCount);
    for (int i = 1; i <= m.MatRows; ++i) {
      for (int j = 1; j <= m.MatCols; ++j) std::printf(" %.6g", m.ABCD[i][j]);
      std::printf("\n");
    }
    for (size_t f = 0; f < ref.size(); ++f)
      for (int o = 0; o < m.OutputCount; ++o)
        for (int k = 0; k < m.InputCount; ++k)
          std::printf("f%zu o%d k%d ref %.12g%+.12gj got %.12g%+.12gj\n", f, o, k,
                      double(ref[f][o][k].real()), double(ref[f][o][k].imag()),
                      double(got[f][o][k].real()), double(got[f][o][k].imag()));
  }
  ++cmp.circuits;
  return 0;
}

TEST(RandomCircuits, StateSpaceMatchesBranchAnalysis) {
  Comparison cmp;
  int refused = 0;
  std::string refusedWhat;
  int excessC = 0, excessL = 0, controlled = 0, twoSources = 0;
  const char* seedsText = std::getenv("CIRVO_RANDOM_SEEDS");
  const unsigned seeds = seedsText ? static_cast<unsigned>(std::atoi(seedsText)) : 1000;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    CircuitMaker maker(seed);
    const RandomCircuit c = maker.Make();
    const int status = AnalyseAndCompare(c, seed, cmp);
    if (status != 0) {
      ++refused;
      refusedWhat +=
          " seed " + std::to_string(seed) + " (" + c.family + "): " + std::to_string(status) + ";";
      continue;
    }
    excessC += c.family.find('C') != std::string::npos;
    excessL += c.family.find('L') != std::string::npos;
    controlled +=
        c.family.find("+v") != std::string::npos || c.family.find("+i") != std::string::npos;
    twoSources += c.family.find("+I") != std::string::npos;
  }
  std::printf(
      "random circuits compared: %d (%d points; with excess C %d, excess L %d, controlled "
      "sources %d, two sources %d)\n  worst relative error %.3g at %s\n  worst error relative "
      "to max |C D| (sum |x| + 1): %.3g at %s\n  worst relative error per frequency:",
      cmp.circuits, cmp.points, excessC, excessL, controlled, twoSources, cmp.worst,
      cmp.worstCase.c_str(), cmp.worstOfTerms, cmp.worstOfTermsCase.c_str());
  for (double w : cmp.worstAt) std::printf(" %.2g", w);
  std::printf("\n");
  // Every generated circuit is analysable by construction (no source in a capacitor loop or
  // an inductor cut set, a resistor always present).
  EXPECT_EQ(refused, 0) << refusedWhat;
  EXPECT_EQ(cmp.circuits, static_cast<int>(seeds));
  EXPECT_GT(excessC, static_cast<int>(seeds / 10));
  EXPECT_GT(excessL, static_cast<int>(seeds / 10));
  EXPECT_GT(controlled, static_cast<int>(seeds / 4));
  EXPECT_GT(twoSources, static_cast<int>(seeds / 10));
  // The analysis works in double precision on the single-precision element values; the check
  // uses the same values and extended precision. A wrong term or sign gives errors of order
  // one; the rounding of the analysis, even in stiff circuits at 3 Hz, stays near 1e-8.
  EXPECT_LT(cmp.worstOfTerms, 1e-7) << cmp.worstOfTermsCase;
}

// ---------------------------------------------------------------------------------------------
// Small drawn circuits through the whole chain, against closed forms.

std::unique_ptr<Model> RunChain(const RandomCircuit& c) {
  auto model = std::make_unique<Model>();
  std::mt19937 drawRng(7);
  EXPECT_TRUE(Draw(*model, c, drawRng));
  SetUpGenerators(*model, c);
  ReNumber(*model, 0);
  CtoC2(*model);
  FindStateEq(*model);
  if (model->StatusCode == 0) BuildABCD(*model);
  return model;
}

RandomCircuit Circuit(std::vector<CircuitPart> parts, std::vector<std::pair<int, int>> probes) {
  RandomCircuit c;
  c.parts = std::move(parts);
  c.probes = std::move(probes);
  for (const CircuitPart& p : c.parts) c.nodes = std::max({c.nodes, p.node1, p.node2});
  return c;
}

TEST(DrawnCircuits, RcLowPass) {
  auto m = RunChain(Circuit(
      {{kVoltageSource, 1, 0, "Sine1"}, {kResistor, 1, 2, "1k"}, {kCapacitor, 2, 0, "1u", 1}},
      {{1, 2}}));
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  const double r = ParseValue("1k"), c = ParseValue("1u");
  EXPECT_NEAR(m->TimeScale * c, 1.0, 1e-12);
  ASSERT_EQ(m->MatRows, 2);
  ASSERT_EQ(m->MatCols, 2);
  const double a = -1.0 / (r * c * m->TimeScale);
  EXPECT_NEAR(m->ABCD[1][1], a, 1e-15);
  EXPECT_NEAR(m->ABCD[1][2], -a, 1e-15);
  EXPECT_DOUBLE_EQ(m->ABCD[2][1], 1.0);
  EXPECT_DOUBLE_EQ(m->ABCD[2][2], 0.0);
}

TEST(DrawnCircuits, ParallelCapacitors) {
  auto m = RunChain(Circuit({{kVoltageSource, 1, 0, "Sine1"},
                             {kResistor, 1, 2, "2.2k"},
                             {kCapacitor, 2, 0, "1u", 1},
                             {kCapacitor, 0, 2, "4.7u"}},
                            {{1, 2}}));
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  const double r = ParseValue("2.2k"), c1 = ParseValue("1u"), c2 = ParseValue("4.7u");
  EXPECT_NEAR(m->TimeScale * c1, 1.0, 1e-12);
  ASSERT_EQ(m->MatRows, 2);
  EXPECT_NEAR(m->ABCD[1][1], -1.0 / (r * (c1 + c2) * m->TimeScale), 1e-14);
  EXPECT_DOUBLE_EQ(m->ABCD[2][1], 1.0);
}

TEST(DrawnCircuits, SeriesRlWithCurrentProbe) {
  auto m = RunChain(Circuit(
      {{kVoltageSource, 1, 0, "Sine1"}, {kResistor, 1, 2, "47"}, {kInductor, 2, 0, "2m", 1}},
      {{1, 3}}));
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  const double r = ParseValue("47"), l = ParseValue("2m");
  EXPECT_NEAR(m->ABCD[1][1] * m->TimeScale, -r / l, 1e-9);
  EXPECT_DOUBLE_EQ(m->ABCD[2][1], 1.0);
  EXPECT_DOUBLE_EQ(m->ABCD[2][2], 0.0);
}

TEST(DrawnCircuits, NoStatesGivesOnlyOutputRows) {
  auto m = RunChain(Circuit(
      {{kVoltageSource, 1, 0, "Sine1"}, {kResistor, 1, 2, "1k", 2}, {kResistor, 2, 0, "3k", 1}},
      {{1, 2}, {2, 3}}));
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  EXPECT_EQ(m->StateCount, 0);
  ASSERT_EQ(m->MatRows, 2);
  ASSERT_EQ(m->MatCols, 1);
  EXPECT_NEAR(m->ABCD[1][1], 0.75, 1e-15);
  EXPECT_NEAR(m->ABCD[2][1], 1.0 / 4000, 1e-18);
}

struct ConflictCase {
  const char* what;
  std::vector<CircuitPart> parts;
};

TEST(DrawnCircuits, SourceInCapacitorLoopOrInductorCutSetIsRefused) {
  const ConflictCase cases[] = {
      {"capacitor directly across the voltage source",
       {{kVoltageSource, 1, 0, "Sine1"}, {kResistor, 1, 0, "1k"}, {kCapacitor, 1, 0, "1u"}}},
      {"capacitor loop through the voltage source",
       {{kVoltageSource, 1, 0, "Sine1"},
        {kResistor, 1, 2, "1k"},
        {kCapacitor, 2, 0, "1u"},
        {kCapacitor, 1, 2, "2.2u"}}},
      {"capacitor loop through a controlled voltage source",
       {{kVoltageSource, 1, 0, "Sine1"},
        {kResistor, 1, 2, "1k", 10},
        {kControlledVoltage, 3, 0, "2,10"},
        {kCapacitor, 3, 0, "1u"},
        {kResistor, 3, 0, "1k"}}},
      {"current source in series with an inductor",
       {{kVoltageSource, 1, 0, "Sine1"},
        {kResistor, 1, 0, "1k"},
        {kCurrentSource, 0, 2, "Sine2"},
        {kInductor, 2, 3, "1m"},
        {kResistor, 3, 0, "100"}}},
  };
  for (const ConflictCase& c : cases) {
    auto m = RunChain(Circuit(c.parts, {}));
    EXPECT_EQ(m->StatusCode, kStatusSourceConflict) << c.what << ": " << StatusLine(*m);
  }
}

TEST(DrawnCircuits, InductorLoopWithoutResistanceIsDcFloating) {
  auto m = RunChain(Circuit({{kVoltageSource, 1, 0, "Sine1"},
                             {kResistor, 1, 2, "100"},
                             {kInductor, 2, 0, "1m"},
                             {kInductor, 2, 0, "1m"}},
                            {}));
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  ASSERT_EQ(m->StateCount, 2);
  m->WorkMat = m->ABCD;
  EXPECT_EQ(SolveWorkMat(*m), 0.0);
  EXPECT_EQ(m->StatusCode, kStatusDcFloating);
}

}  // namespace
}  // namespace cirvo
