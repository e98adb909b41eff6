// The SPICE deck's lines for the elements, options and analyses that each have a rule of their
// own. Whether the decks then give the same traces as the engine is checked against ngspice on
// every example (tests/spice/spice_ngspice_check.py).
#include "spice/spice_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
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
  EXPECT_TRUE(Has(source, "SIN(0.5 3 50.0000")) << source;
  EXPECT_TRUE(Has(source, " 0 0 90")) << source;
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
  const CliRun refused = Cli("spice " + dir + ".ckt -o " + dir + ".cir");
  EXPECT_EQ(refused.exitCode, 1);
  std::ifstream written(dir + ".cir");
  std::stringstream deck;
  deck << written.rdbuf();
  EXPECT_TRUE(Has(deck.str(), "* not exported: C"));
  EXPECT_EQ(Cli("spice " + dir + ".ckt --force -o " + dir + ".cir").exitCode, 0);
  EXPECT_EQ(Cli("spice").exitCode, 2);
}

}  // namespace
}  // namespace cirvo::test
