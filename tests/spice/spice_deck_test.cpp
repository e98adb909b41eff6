// The SPICE deck's lines for the elements, options and analyses that each have a rule of their
// own. Whether the decks then give the same traces as the engine is checked against ngspice on
// every example (tests/spice/spice_ngspice_check.py).
#include "spice/spice_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "files/startup.h"
#include "model/status.h"
#include "support/circuit_builder.h"
#include "support/cli_run.h"

namespace cirvo::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The line of the deck that starts with the given element name.
std::string LineOf(const std::string& deck, const std::string& name) {
  std::istringstream in(deck);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name + " ", 0) == 0) return line;
  return "";
}

// The first line of the deck that starts with prefix ("" when none).
std::string LineStarting(const std::string& deck, const std::string& prefix) {
  std::istringstream in(deck);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return line;
  return "";
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A SPICE number as a reader of the deck takes it: all of the text must be the number.
double ReadBack(const std::string& text) {
  size_t used = 0;
  const double x = std::stod(text, &used);
  return used == text.size() ? x : std::nan("");
}

struct Rig {
  std::unique_ptr<Model> m = std::make_unique<Model>();
  CircuitBuilder b{*m};
  Rig() {
    m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
    SetSweepDefaults(*m);  // frequency sweep 1 Hz to 1 kHz, 220 intervals, logarithmic
  }
  void Analyse() {
    RunAnalysisChain(*m);
    ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  }
};

// A constant pass of `steps` steps of 10 us: input 1 at 2 V, switch 1 on from step 1.
HeldPass SmallPass(int inputs, int steps) {
  HeldPass p;
  p.TimeStep = 1e-5;
  p.Inputs.assign(size_t(inputs), std::vector<double>(size_t(steps), 2.0));
  for (int k = 0; k < steps; ++k) p.SwitchStates.push_back(k >= 1 ? 1 : 0);
  return p;
}

TEST(SpiceDeck, AnRcLowPassWithASineAndAStartValue) {
  Rig r;
  const int v = r.b.V(r.b.Ve(1, 1), "Sine1");
  r.b.Ground(1, 2);
  const int res = r.b.R(r.b.H(1, 1), "1k");
  const int cap = r.b.C(r.b.Ve(2, 1), "1u,2.5", r.b.VoltageProbe(1));
  r.b.Ground(2, 2);
  r.b.Generator(1, "Sine1", "50", "90", "3", "0.5");
  r.Analyse();

  const HeldPass pass = SmallPass(1, 4);
  const SpiceDeck deck = MakeSpiceDeck(*r.m, {}, &pass);
  EXPECT_TRUE(deck.Unsupported.empty());
  // offset, amplitude, frequency, delay, damping, phase in degrees
  const std::string source = LineOf(deck.Text, "V" + std::to_string(v));
  EXPECT_TRUE(Has(source, "SIN(0.5 3 50 0 0 90)")) << source;
  EXPECT_EQ(LineOf(deck.Text, "R" + std::to_string(res)),
            "R" + std::to_string(res) + " n1 n2 1000");
  EXPECT_TRUE(Has(LineOf(deck.Text, "C" + std::to_string(cap)), "IC=2.5"));
  EXPECT_EQ(deck.ProbeNames, std::vector<std::string>{"V1"});
  EXPECT_EQ(deck.ProbeVectors, std::vector<std::string>{"v(p1)"});
  EXPECT_TRUE(Has(deck.Text, "EPROBE1 p1 0 n2 0 1"));
  EXPECT_TRUE(Has(deck.Text, "\n.save v(p1)\n"));
  // The pass's step is the maximum step; its length the duration. Each number reads back as
  // exactly the value the pass holds, whatever digits the deck writes it with.
  const std::vector<std::string> tran = Words(LineStarting(deck.Text, ".tran "));
  ASSERT_EQ(tran.size(), 6u) << deck.Text;
  EXPECT_EQ(ReadBack(tran[1]), pass.TimeStep) << tran[1];
  EXPECT_EQ(ReadBack(tran[2]), 4 * pass.TimeStep) << tran[2];
  EXPECT_EQ(ReadBack(tran[3]), 0.0) << tran[3];
  EXPECT_EQ(ReadBack(tran[4]), pass.TimeStep) << tran[4];
  EXPECT_EQ(tran[5], "uic");
  EXPECT_EQ(LineStarting(deck.Text, ".tran "), ".tran 1e-05 4e-05 0 1e-05 uic");  // shortest

  // Held: the sine is the staircase of the pass.
  SpiceOptions held;
  held.Held = true;
  const SpiceDeck replay = MakeSpiceDeck(*r.m, held, &pass);
  EXPECT_TRUE(Has(LineOf(replay.Text, "V" + std::to_string(v)), "PWL(0 2"));
  EXPECT_FALSE(Has(replay.Text, "SIN("));

  // Without a pass there is no transient to write.
  const SpiceDeck noPass = MakeSpiceDeck(*r.m, {}, nullptr);
  ASSERT_EQ(noPass.Unsupported.size(), 1u);
  EXPECT_FALSE(Has(noPass.Text, ".tran"));
}

TEST(SpiceDeck, ControlledSourcesSenseTheirControllingCurrentThroughAZeroVoltSource) {
  Rig r;
  r.b.V(r.b.Ve(1, 1), "Sine1");
  r.b.Ground(1, 2);
  const int sensed = r.b.R(r.b.H(1, 1), "1k", 5);
  r.b.C(r.b.Ve(2, 1), "1u", 6);
  r.b.Ground(2, 2);
  const int cccs = r.b.Ic(r.b.Ve(3, 1), "2,-5");
  r.b.Ground(3, 2);
  r.b.R(r.b.Ve(4, 1), "1k", r.b.VoltageProbe(1));
  r.b.Ground(4, 2);
  r.b.Wire(r.b.H(3, 1));
  const int vcvs = r.b.Vc(r.b.Ve(6, 1), "3,6");
  r.b.Ground(6, 2);
  r.b.R(r.b.Ve(7, 1), "2k", r.b.CurrentProbe(2));
  r.b.Ground(7, 2);
  r.b.Wire(r.b.H(6, 1));
  r.b.Generator(1, "Sine1", "50", "0", "1", "0");
  r.Analyse();

  const SpiceDeck deck = MakeSpiceDeck(*r.m, {SpiceAnalysis::Ac}, nullptr);
  EXPECT_TRUE(deck.Unsupported.empty()) << deck.Text;
  const std::string id = std::to_string(sensed);
  EXPECT_EQ(LineOf(deck.Text, "VS" + id), "VS" + id + " n1 s" + id + " DC 0");
  EXPECT_EQ(LineOf(deck.Text, "R" + id), "R" + id + " s" + id + " n2 1000");
  EXPECT_TRUE(Has(LineOf(deck.Text, "F" + std::to_string(cccs)), " VS" + id + " 2")) << deck.Text;
  EXPECT_TRUE(Has(LineOf(deck.Text, "E" + std::to_string(vcvs)), " n2 0 3")) << deck.Text;
  // A current probe reads its element's sense source.
  EXPECT_TRUE(Has(deck.Text, "HPROBE2 p2 0 VS")) << deck.Text;
  EXPECT_EQ(deck.ProbeNames, (std::vector<std::string>{"V1", "I2"}));
  // AC: the one source is the swept one.
  EXPECT_TRUE(Has(LineOf(deck.Text, "V1"), "DC 0 AC 1"));
  EXPECT_TRUE(Has(deck.Text, ".ac dec 73 1 1000\n")) << deck.Text;  // 220 intervals, 3 decades
}

TEST(SpiceDeck, DiodesAndSwitches) {
  Rig r;
  r.b.V(r.b.Ve(1, 1), "Sine1");
  r.b.Ground(1, 2);
  const int diode = r.b.D(r.b.H(1, 1), "2,1000");
  const int timed = r.b.D(r.b.H(2, 1), "1,1ST");
  r.b.R(r.b.Ve(3, 1), "1k", r.b.VoltageProbe(1));
  r.b.Ground(3, 2);
  r.b.Generator(1, "Sine1", "50", "0", "1", "0");
  r.m->SweepSettings[21] = "20m";
  r.m->SweepSettings[22] = "1m,-5m";
  r.Analyse();

  HeldPass pass = SmallPass(1, 3);
  pass.SwitchStates = {0, 2, 2};  // the timer switch (entry 2) closes at step 1
  const SpiceDeck deck = MakeSpiceDeck(*r.m, {}, &pass);
  const std::string d = std::to_string(diode), t = std::to_string(timed);
  // A plain diode follows its own voltage; on 2 ohm, off 1000 times that.
  EXPECT_EQ(LineOf(deck.Text, "S" + d), "S" + d + " n1 n2 n1 n2 SWM" + d);
  EXPECT_TRUE(Has(deck.Text, ".model SWM" + d + " SW(vt=0 vh=1e-6 ron=2 roff=2000)")) << deck.Text;
  // A timer switch follows the pass: off over step 0, on from step 1.
  EXPECT_EQ(LineOf(deck.Text, "S" + t), "S" + t + " n2 n3 c" + t + " 0 SWM" + t);
  EXPECT_TRUE(Has(deck.Text, "VCTL" + t + " c" + t + " 0 PWL(0 0 9.99")) << deck.Text;

  // In the AC deck every switch is the resistor of the state the analysis leaves (off).
  const SpiceDeck ac = MakeSpiceDeck(*r.m, {SpiceAnalysis::Ac}, nullptr);
  EXPECT_EQ(LineOf(ac.Text, "R" + d), "R" + d + " n1 n2 2000");
  EXPECT_EQ(LineOf(ac.Text, "R" + t), "R" + t + " n2 n3 100000");
  // "ngspice -b deck.cir" prints the probe.
  EXPECT_TRUE(Has(deck.Text, "\n.print tran v(p1)\n")) << deck.Text;
}

// A probed diode's and switch's current, and a current-controlled source driven by a diode's
// current: the element gets the sense source the probe and the source refer to, in the time
// deck (a switch) and in the AC deck (a resistor) alike.
TEST(SpiceDeck, ProbedOrControllingDiodesAndSwitchesGetTheirSenseSource) {
  Rig r;
  r.b.V(r.b.Ve(1, 1), "Sine1");
  r.b.Ground(1, 2);
  const int diode = r.b.D(r.b.H(1, 1), "1", r.b.CurrentProbe(3));
  r.b.C(r.b.Ve(2, 1), "100u", r.b.VoltageProbe(1));
  r.b.Ground(2, 2);
  const int timed = r.b.D(r.b.H(2, 1), "1,1ST", r.b.CurrentProbe(4));
  r.b.R(r.b.Ve(3, 1), "1k");
  r.b.Ground(3, 2);
  const int cccs = r.b.Ic(r.b.Ve(5, 1), "2,-3");
  r.b.Ground(5, 2);
  r.b.Wire(r.b.H(5, 1));
  r.b.R(r.b.Ve(6, 1), "100", r.b.VoltageProbe(2));
  r.b.Ground(6, 2);
  r.b.Generator(1, "Sine1", "50", "0", "10", "0");
  r.m->SweepSettings[22] = "1, -5 ms";
  r.Analyse();

  const std::string d = std::to_string(diode), t = std::to_string(timed);
  HeldPass pass = SmallPass(1, 4);
  pass.SwitchStates = {0, 2, 2, 0};
  for (const SpiceAnalysis analysis : {SpiceAnalysis::Transient, SpiceAnalysis::Ac}) {
    SCOPED_TRACE(analysis == SpiceAnalysis::Ac ? "ac" : "tran");
    const SpiceDeck deck = MakeSpiceDeck(*r.m, {analysis}, &pass);
    EXPECT_TRUE(deck.Unsupported.empty()) << deck.Text;
    EXPECT_EQ(LineOf(deck.Text, "VS" + d), "VS" + d + " n1 s" + d + " DC 0") << deck.Text;
    EXPECT_EQ(LineOf(deck.Text, "VS" + t), "VS" + t + " n2 s" + t + " DC 0") << deck.Text;
    const char letter = analysis == SpiceAnalysis::Ac ? 'R' : 'S';
    EXPECT_TRUE(Has(LineOf(deck.Text, letter + d), letter + d + " s" + d + " n2 ")) << deck.Text;
    EXPECT_TRUE(Has(LineOf(deck.Text, letter + t), letter + t + " s" + t + " n3 ")) << deck.Text;
    EXPECT_TRUE(Has(deck.Text, "HPROBE3 p3 0 VS" + d + " 1\n")) << deck.Text;
    EXPECT_TRUE(Has(deck.Text, "HPROBE4 p4 0 VS" + t + " 1\n")) << deck.Text;
    EXPECT_EQ(LineOf(deck.Text, "F" + std::to_string(cccs)),
              "F" + std::to_string(cccs) + " n4 0 VS" + d + " 2");
  }
  // The plain diode is still controlled by its own voltage, across it and its sense source.
  const SpiceDeck tran = MakeSpiceDeck(*r.m, {}, &pass);
  EXPECT_EQ(LineOf(tran.Text, "S" + d), "S" + d + " s" + d + " n2 n1 n2 SWM" + d);
}

// A switch that follows the pass: a sequence that repeats becomes PULSE sources (one per
// interval of a period, a PWL for a start-up before it repeats); one that does not stays a PWL.
TEST(SpiceDeck, ARepeatingSwitchControlIsWrittenAsPulses) {
  Rig r;
  r.b.V(r.b.Ve(1, 1), "Const");
  r.b.Ground(1, 2);
  const int timed = r.b.D(r.b.H(1, 1), "1,1ST");
  r.b.R(r.b.Ve(2, 1), "1k", r.b.VoltageProbe(1));
  r.b.Ground(2, 2);
  r.b.Generator(1, "Const", "5");
  r.m->SweepSettings[22] = "1, -5 ms";
  r.Analyse();
  const std::string t = std::to_string(timed);
  auto control = [&](const std::vector<int>& period, int repeats, const std::vector<int>& head) {
    HeldPass pass = SmallPass(1, 0);
    for (int s : head) pass.SwitchStates.push_back(s);
    for (int i = 0; i < repeats; ++i)
      for (int s : period) pass.SwitchStates.push_back(s);
    pass.Inputs.assign(1, std::vector<double>(pass.SwitchStates.size(), 5.0));
    const SpiceDeck deck = MakeSpiceDeck(*r.m, {}, &pass);
    EXPECT_TRUE(deck.Unsupported.empty()) << deck.Text;
    std::string lines;
    std::istringstream in(deck.Text);
    bool control = false;
    for (std::string line; std::getline(in, line);) {
      control = line.rfind("VCTL", 0) == 0 || (control && line.rfind("+ ", 0) == 0);
      if (control) lines += line + "\n";
    }
    return lines;
  };
  // Steps of 10 us. On over steps 2..4 of every 8: one pulse from just before 20 us, 30 us
  // long, every 80 us, changing within the last half thousandth of a step before each instant.
  EXPECT_EQ(control({0, 0, 1, 1, 1, 0, 0, 0}, 50, {}),
            "VCTL" + t + " c" + t + " 0 PULSE(0 1 1.9995e-05 2.5e-09 2.5e-09 " +
                SpiceNumber((3 - 2.5e-4) * 1e-5) + " 8e-05)\n");
  // Two intervals of one period in series; the first starts "on", so it carries the 1.
  const std::string two = control({1, 0, 1, 1, 0, 0}, 10, {});
  EXPECT_TRUE(Has(two, "VCTL" + t + " c" + t + " q" + t + "_1 PULSE(1 0 ")) << two;
  EXPECT_TRUE(Has(two, "VCTL" + t + "_2 q" + t + "_1 0 PULSE(0 -1 ")) << two;
  // A start-up of three steps on before the sequence repeats: a PWL for it, in series.
  const std::string start = control({0, 0, 1, 1, 1, 0, 0, 0}, 20, {1, 1, 1});
  EXPECT_TRUE(Has(start, "VCTL" + t + " c" + t + " q" + t + "_1 PULSE(0 1 ")) << start;
  EXPECT_TRUE(Has(start, "VCTL" + t + "_0 q" + t + "_1 0 PWL(0 1 ")) << start;
  // Changes that never repeat: one PWL.
  const std::string once = control({0, 0, 0, 1, 1, 1, 1, 1}, 1, {});
  EXPECT_TRUE(Has(once, "VCTL" + t + " c" + t + " 0 PWL(0 0 ")) << once;
  EXPECT_FALSE(Has(once, "PULSE")) << once;
  // Nearly repeating (the last period a step longer) is not repeating.
  std::vector<int> jitter;
  for (int i = 0; i < 10; ++i)
    for (int s : std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0}) jitter.push_back(s);
  jitter.insert(jitter.begin() + 75, 0);
  EXPECT_FALSE(Has(control(jitter, 1, {}), "PULSE"));
}

// Every value is the shortest decimal that reads back to the number the program holds: a
// single-precision element value or setting as that single-precision number, a time or step
// (a double) as that double.
TEST(SpiceDeck, ValuesAreTheShortestDecimalsThatReadBack) {
  const struct {
    float single;
    const char* text;
  } kSingles[] = {
      {1e-5f, "1e-05"}, {50.0f, "50"},       {100000.0f, "100000"}, {1e7f, "1e+07"},
      {0.1f, "0.1"},    {2.2e-3f, "0.0022"}, {-0.5f, "-0.5"},       {3.3333333f, "3.3333333"},
      {0.0f, "0"},      {1e20f, "1e+20"}};
  for (const auto& c : kSingles) {
    EXPECT_EQ(SpiceSingle(c.single), c.text);
    EXPECT_EQ(std::strtof(SpiceSingle(c.single).c_str(), nullptr), c.single);
  }
  EXPECT_EQ(SpiceNumber(1e-5), "1e-05");
  EXPECT_EQ(SpiceNumber(double(1e-5f)), "9.999999747378752e-06");
  EXPECT_EQ(SpiceValue(double(1e-5f)), "1e-05");  // a pass's value held in single precision
  EXPECT_EQ(SpiceValue(1.0 / 3), "0.3333333333333333");
  // Every single-precision number across the range reads back to itself, and one significant
  // digit fewer would not (where it has a point or an exponent to drop them from).
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = random();
    float x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string text = SpiceSingle(x);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), x) << text;
    const double y = std::ldexp(double(random()), -int(random() % 80)) * (i % 2 ? 1 : -1);
    ASSERT_EQ(std::strtod(SpiceNumber(y).c_str(), nullptr), y) << SpiceNumber(y);
    // Its significant digits: without sign, point, exponent, leading and trailing zeros.
    std::string digits = text.substr(0, text.find_first_of("eE"));
    digits.erase(
        std::remove_if(digits.begin(), digits.end(), [](char ch) { return std::isdigit(ch) == 0; }),
        digits.end());
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.size() > 1 && text.find_first_of(".e") != std::string::npos) {
      char shorter[40];
      std::snprintf(shorter, sizeof shorter, "%.*e", int(digits.size()) - 2, double(x));
      EXPECT_NE(std::strtof(shorter, nullptr), x) << text << " could be " << shorter;
    }
  }
  // In a deck: the rc low-pass of the examples, 10u and a 50 Hz sine.
  const CliRun rc = Cli("spice " + Example("rc_lowpass.ckt"));
  EXPECT_TRUE(Has(rc.out, "\nC3 n2 0 1e-05\n")) << rc.out;
  EXPECT_TRUE(Has(rc.out, "SIN(0 1 50 0 0 0)")) << rc.out;
}

// The AC deck sweeps the frequency window's points: its range, its number of intervals
// (clamped to 100..1000, 600 in polar mode) on its kind of axis.
TEST(SpiceDeck, TheAcSweepIsTheFrequencyWindowsSweep) {
  const struct {
    const char *intervals, *logarithmic, *yScale, *from, *to, *line;
  } kCases[] = {
      {"220", "1", "0", "1", "1k", ".ac dec 73 1 1000\n"},
      {"300", "1", "0", "1", "1k", ".ac dec 100 1 1000\n"},  // its very points
      {"10000", "1", "0", "1", "1k", ".ac dec 333 1 1000\n"},
      {"50", "1", "0", "1", "1k", ".ac dec 33 1 1000\n"},
      {"50", "1", "2", "1", "1k", ".ac dec 200 1 1000\n"},      // polar: 600
      {"400", "1", "0", "0", "100", ".ac dec 100 0.01 100\n"},  // 0 Hz: 0.01 Hz on a log axis
      {"10000", "0", "0", "0", "1k", ".ac lin 1001 0 999.99"},
      {"10", "0", "0", "100", "50", ".ac lin 101 100 199.9"},  // To below From: twice From
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    Rig r;
    r.b.V(r.b.Ve(1, 1), "Sine1");
    r.b.Ground(1, 2);
    r.b.R(r.b.H(1, 1), "1k");
    r.b.C(r.b.Ve(2, 1), "1u", r.b.VoltageProbe(1));
    r.b.Ground(2, 2);
    r.b.Generator(1, "Sine1", "50", "0", "1", "0");
    r.m->SweepSettings[10] = c.from;
    r.m->SweepSettings[11] = c.to;
    r.m->SweepSettings[12] = c.intervals;
    r.m->SweepSettings[19] = c.logarithmic;
    r.m->SweepSettings[20] = c.yScale;
    r.Analyse();
    const SpiceDeck deck = MakeSpiceDeck(*r.m, {SpiceAnalysis::Ac}, nullptr);
    EXPECT_TRUE(Has(deck.Text, c.line)) << deck.Text;
    // ngspice -b prints the probe's magnitude and phase.
    EXPECT_TRUE(Has(deck.Text, "\n.print ac vm(p1) vp(p1)\n")) << deck.Text;
  }
}

TEST(SpiceDeck, ASubcircuitIsASubcktWhoseAtValuesComeFromEachInstance) {
  Rig r;
  r.b.DefineSubcircuit(1, 1);
  r.b.InPart(1);
  int col, row;
  CircuitBuilder::SubTerminal(1, 1, col, row);
  r.b.R(r.b.H(col, row), "@");
  r.b.WireRun(col + 1, row, col + 4, row);
  r.b.InPart(0);
  r.b.V(r.b.Ve(1, 1), "Sine1");
  r.b.Ground(1, 2);
  const int first = r.b.Instance(1, r.b.H(1, 1), "2k2");
  const int second = r.b.Instance(1, r.b.H(2, 1), "10k ohm");
  r.b.R(r.b.Ve(3, 1), "1k", r.b.VoltageProbe(1));
  r.b.Ground(3, 2);
  r.b.Generator(1, "Sine1", "50", "0", "1", "0");
  r.Analyse();

  const SpiceDeck deck = MakeSpiceDeck(*r.m, {SpiceAnalysis::Ac}, nullptr);
  EXPECT_TRUE(deck.Unsupported.empty()) << deck.Text;
  // The parameter is named after the "@" element's row.
  const size_t head = deck.Text.find(".subckt SUB1 t1 t2 params: p");
  ASSERT_NE(head, std::string::npos) << deck.Text;
  const size_t name = head + std::string(".subckt SUB1 t1 t2 params: ").size();
  const std::string p = deck.Text.substr(name, deck.Text.find('=', name) - name);
  EXPECT_TRUE(Has(deck.Text, "{" + p + "}"));
  // "2k2" reads as 2k, as the program reads it.
  EXPECT_TRUE(
      Has(LineOf(deck.Text, "X" + std::to_string(first)), "n1 n2 SUB1 params: " + p + "=2000"))
      << deck.Text;
  EXPECT_TRUE(
      Has(LineOf(deck.Text, "X" + std::to_string(second)), "n2 n3 SUB1 params: " + p + "=10000"))
      << deck.Text;
  EXPECT_TRUE(Has(deck.Text, ".ends SUB1"));
}

TEST(SpiceDeck, OptionsWithoutASpiceFormAreCommentedAndListed) {
  Rig r;
  r.b.V(r.b.Ve(1, 1), "Sine1");
  r.b.Ground(1, 2);
  r.b.R(r.b.H(1, 1), "1k");
  const int limited = r.b.C(r.b.Ve(2, 1), "1u,0L10", r.b.VoltageProbe(1));
  r.b.Ground(2, 2);
  r.b.R(r.b.H(2, 1), "1k");
  const int switched = r.b.C(r.b.Ve(3, 1), "1u,S2", 0);
  r.b.Ground(3, 2);
  r.b.Generator(1, "Sine1", "50", "0", "1", "0");
  r.Analyse();

  const HeldPass pass = SmallPass(1, 3);
  const SpiceDeck deck = MakeSpiceDeck(*r.m, {}, &pass);
  ASSERT_EQ(deck.Unsupported.size(), 2u) << deck.Text;
  EXPECT_TRUE(Has(deck.Unsupported[0], "C" + std::to_string(limited)));
  EXPECT_TRUE(Has(deck.Unsupported[0], "limit"));
  EXPECT_TRUE(Has(deck.Unsupported[1], "C" + std::to_string(switched)));
  EXPECT_TRUE(Has(deck.Text, "* not exported: C" + std::to_string(limited)));
  EXPECT_EQ(LineOf(deck.Text, "C" + std::to_string(limited)), "");
}

// The command: a deck on stdout or in a file; elements without a SPICE form make it exit 1
// unless --force.
TEST(SpiceCommand, WritesTheDeckAndRefusesWhatItCannotExpressUnlessForced) {
  const CliRun ok = Cli("spice " + Example("rc_lowpass.ckt"));
  EXPECT_EQ(ok.exitCode, 0);
  EXPECT_TRUE(Has(ok.out, ".tran ")) << ok.out;
  EXPECT_TRUE(Has(ok.out, ".end\n"));
  const CliRun ac = Cli("spice " + Example("rlc_bandpass.ckt") + " --ac");
  EXPECT_EQ(ac.exitCode, 0);
  EXPECT_TRUE(Has(ac.out, ".ac dec 174 100 20000")) << ac.out;  // 400 intervals, 2.3 decades

  const std::string dir = std::string(CIRVO_BINARY_DIR) + "/spice_command_test";
  std::remove((dir + ".ckt").c_str());
  // rc_lowpass with its capacitor limited to 1 V: "10u" becomes "10u,0L1".
  std::ifstream in(Example("rc_lowpass.ckt"));
  std::stringstream text;
  text << in.rdbuf();
  std::string circuit = text.str();
  const size_t at = circuit.find("\"10u\"");
  ASSERT_NE(at, std::string::npos);
  circuit.replace(at, 5, "\"10u,0L1\"");
  std::ofstream(dir + ".ckt") << circuit;
  // Refused, the deck still goes to standard output with its comments; a file named with -o
  // is left as it was (a command that fails commits no output).
  const CliRun shown = Cli("spice " + dir + ".ckt");
  EXPECT_EQ(shown.exitCode, 1);
  EXPECT_TRUE(Has(shown.out, "* not exported: C")) << shown.out;
  std::ofstream(dir + ".cir") << "old deck";
  const CliRun refused = Cli("spice " + dir + ".ckt -o " + dir + ".cir");
  EXPECT_EQ(refused.exitCode, 1);
  auto read = [&] {
    std::ifstream written(dir + ".cir");
    std::stringstream deck;
    deck << written.rdbuf();
    return deck.str();
  };
  EXPECT_EQ(read(), "old deck");
  EXPECT_EQ(Cli("spice " + dir + ".ckt --force -o " + dir + ".cir").exitCode, 0);
  EXPECT_TRUE(Has(read(), "* not exported: C"));
  EXPECT_EQ(Cli("spice").exitCode, 2);
}

}  // namespace
}  // namespace cirvo::test
