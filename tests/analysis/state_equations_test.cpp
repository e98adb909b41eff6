/*
 * Draws small circuits on a grid with CircuitBuilder and checks the tables that the state-equation
 * analysis builds from them. Most tests call Derive, which stops after FindStateEq; those that
 * need the ABCD matrix or a status message run RunAnalysisChain on the same model. The tables are
 * 1-based: netlist rows come first, tree branches ahead of links, and the output rows for probes,
 * switch currents and driven sources follow after NetCount. In the ABCD matrix, state rows
 * likewise come before output rows. Failures are read from StatusCode and, where checked,
 * StatusDetail.
 */
#include "analysis/state_equations.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <random>

#include "analysis/analysis_chain.h"
#include "analysis/netlist.h"
#include "model/notation.h"
#include "model/status.h"
#include "support/circuit_builder.h"

namespace cirvo {
namespace {

using test::CircuitBuilder;

// A test-name suffix from a value text: letters and digits kept, everything else "_".
std::string NameOf(const std::string& text) {
  // The leading letter keeps the suffix non-empty. GoogleTest needs unique names within a suite,
  // so two texts that differ only in punctuation would collide. "10,-3M,1k" becomes "v10__3M_1k".
  std::string name = "v";
  // std::isalnum is undefined for negative values, hence the cast to unsigned char.
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class StateEq : public ::testing::Test {
 protected:
  // The builder is bound to m and draws into it, so m must be declared before b. ProgramFolder is
  // where the analysis looks for Gendata.txt.
  StateEq() : b(m) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    for (auto& g : m.Generators) g.Setting[0] = "*";
  }

  // Runs the stages in the order they depend on each other, without the later matrix assembly.
  // Only the main sheet, part 0, is renumbered here, so a test that draws inside a subcircuit must
  // call ReNumber for that part first.
  void Derive() {
    ReNumber(m, 0);
    CtoC2(m);
    FindStateEq(m);
  }

  // The sorted netlist row whose value text is value (0 when none).
  int RowOf(const std::string& value) const {
    // Rows start at 1, which leaves 0 free for "none". The first match wins, so a test that looks
    // up a row gives that element a value text of its own. Output rows lie beyond NetCount and are
    // not searched.
    for (int k = 1; k <= m.NetCount; ++k)
      if (m.NetList[k].Value == value) return k;
    return 0;
  }

  // A source Sine1 from (1,1) down to ground, with its generator slot.
  void SineSource() {
    b.V(b.Ve(1, 1), "Sine1");
    b.Ground(1, 2);
    b.Generator(1, "Sine1", "50", "0", "1", "0");
  }

  Model m;
  CircuitBuilder b;
};

// Two nodes besides ground need two tree branches: the source reaches node 1 and the resistor to
// ground reaches node 2. The other resistor then closes a loop and becomes a link.
TEST_F(StateEq, VoltageSourceAndResistor) {
  SineSource();
  b.R(b.H(1, 1), "1k");
  b.R(b.Ve(2, 1), "1k");
  b.Ground(2, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.TreeCount, 2);  // V and the resistor to ground
  // In Ty, 1 is a tree voltage source, 4 a tree resistor and 7 a link resistor. Further down, 2 is
  // a tree capacitor, 8 a link capacitor and 9 a link inductor.
  EXPECT_EQ(m.NetList[1].Ty, 1);
  EXPECT_EQ(m.NetList[2].Ty, 4);
  EXPECT_EQ(m.NetList[3].Ty, 7);
  EXPECT_EQ(m.StateCount, 0);
  EXPECT_EQ(m.InputCount, 1);
  EXPECT_EQ(m.SourceRow[1], 1);
  // Source names are stored in upper case, and error details show them that way too.
  EXPECT_EQ(m.Generators[1].SourceName, "SINE1");
  EXPECT_EQ(m.Generators[1].GenOfSource, 1);
  EXPECT_EQ(m.Generators[1].SourceGenKind, 7);
  // With no capacitor or inductor there is nothing to scale time by, so the scale stays 1.
  EXPECT_EQ(m.TimeScale, 1.0);
  EXPECT_EQ(m.Recompute, 1);
}

// The wire merges (1,1) and (2,1) into one node, so the source alone completes the tree and the
// resistor is the only link.
TEST_F(StateEq, SingleResistorIsOneLink) {
  SineSource();
  b.Wire(b.H(1, 1));
  b.R(b.Ve(2, 1), "1k");
  b.Ground(2, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.TreeCount, 1);
  EXPECT_EQ(m.NetCount, 2);
  EXPECT_EQ(m.NetList[2].Ty, 7);
  EXPECT_EQ(m.GroupEnd[6], 2);
  EXPECT_EQ(m.LoopMatrix[1][1], 1);  // the resistor's voltage is the source's
}

// With one state, one input and one output, ABCD is 2 by 2: row 1 is the state derivative, row 2
// the probe, column 1 the state and column 2 the source.
TEST_F(StateEq, RcLowPassGivesTheClosedFormMatrices) {
  SineSource();
  b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
  b.Ground(2, 2);
  RunAnalysisChain(m);
  ASSERT_EQ(m.StatusCode, 0);
  ASSERT_EQ(m.StateCount, 1);
  ASSERT_EQ(m.OutputCount, 1);
  double c = ParseValue("1u");
  EXPECT_NEAR(m.TimeScale, 1 / c, 1e-6 / c);
  int cap = RowOf("1u");
  EXPECT_EQ(m.NetList[cap].Ty, 2);
  // The first row after the netlist belongs to output 1. Its RowRef is the probed element's row,
  // positive for a voltage and negative for a current.
  EXPECT_EQ(m.RowRef[m.NetCount + 1], cap);
  EXPECT_EQ(m.NetList[m.NetCount + 1].Value, "Probe V  1");
  EXPECT_EQ(m.ProbeOutput[1], 1);
  EXPECT_EQ(m.OutputProbe[1], 1);
  // Derivatives are taken in scaled time. TimeScale is 1/C here, so the capacitance cancels and a
  // = -1/1000.
  double a = -1 / (1000 * c * m.TimeScale);
  EXPECT_NEAR(m.ABCD[1][1], a, 1e-9);
  EXPECT_NEAR(m.ABCD[1][2], -a, 1e-9);
  // The probe sits on the capacitor, so the output equals the state and the source has no direct
  // path to it.
  EXPECT_NEAR(m.ABCD[2][1], 1, 1e-12);
  EXPECT_NEAR(m.ABCD[2][2], 0, 1e-12);
}

// Three nodes besides ground give three tree branches: the source, the 1u capacitor and the 2k
// resistor. Tree capacitors and link inductors carry the states, so this choice decides the state
// count.
TEST_F(StateEq, TreePrefersCapacitorOverResistorOverInductor) {
  SineSource();
  b.R(b.H(1, 1), "1k");  // node 1 - node 2
  b.L(b.H(1, 1), "1m");  // in parallel
  b.C(b.Ve(2, 1), "1u");
  b.Ground(2, 2);
  b.R(b.H(2, 1), "2k");  // node 2 - node 3
  b.L(b.H(2, 1), "2m");
  b.R(b.Ve(3, 1), "3k");
  b.Ground(3, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.NetList[RowOf("1u")].Ty, 2);  // C reaches node 2 before R or L
  EXPECT_EQ(m.NetList[RowOf("1k")].Ty, 7);
  EXPECT_EQ(m.NetList[RowOf("2k")].Ty, 4);  // R reaches node 3 before L
  EXPECT_EQ(m.NetList[RowOf("3k")].Ty, 7);
  EXPECT_EQ(m.NetList[RowOf("1m")].Ty, 9);
  EXPECT_EQ(m.NetList[RowOf("2m")].Ty, 9);
  EXPECT_EQ(m.StateCount, 3);  // the tree capacitor, then the two link inductors
  EXPECT_EQ(m.TreeCount, 3);
}

// Swapping the source at row 3 with the 1k at row 1 turns 1k, 2k, Sine1 into Sine1, 2k, 1k. The
// two resistors rank equally yet end up reversed, and row numbers elsewhere depend on this order.
TEST_F(StateEq, SortIsNotStable) {
  b.R(b.Ve(2, 1), "1k");
  b.R(b.Ve(3, 1), "2k");
  b.WireRun(1, 1, 3, 1);
  b.Ground(2, 2);
  b.Ground(3, 2);
  SineSource();  // drawn last: the source row is swapped to the front
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.NetList[1].Value, "Sine1");
  EXPECT_EQ(m.NetList[2].Value, "2k");
  EXPECT_EQ(m.NetList[3].Value, "1k");
}

// Both sources span the same two nodes. The first already joins them in the tree, so the second
// would be a link whose voltage is fixed twice.
TEST_F(StateEq, ParallelVoltageSourcesGive10) {
  SineSource();
  b.Wire(b.H(1, 1));
  b.V(b.Ve(2, 1), "Sine2");
  b.Ground(2, 2);
  b.R(b.H(2, 1), "1k");
  b.Ground(3, 1);
  Derive();
  EXPECT_EQ(m.StatusCode, 10);
}

// The source takes the only tree branch between these nodes, which pushes the capacitor into the
// links. Its voltage is dictated by the source, so it adds no state. FindStateEq itself accepts
// this.
TEST_F(StateEq, CapacitorAcrossSourceIsALinkCapacitor) {
  SineSource();
  b.Wire(b.H(1, 1));
  b.C(b.Ve(2, 1), "1u");
  b.Ground(2, 2);
  b.Wire(b.H(2, 1));
  b.R(b.Ve(3, 1), "1k");
  b.Ground(3, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.NetList[RowOf("1u")].Ty, 8);
  EXPECT_EQ(m.StateCount, 0);
  RunAnalysisChain(m);
  EXPECT_EQ(m.StatusCode, 10);  // the matrix assembly rejects it
}

TEST_F(StateEq, NoResistorGives13) {
  SineSource();
  b.L(b.H(1, 1), "1m");
  b.C(b.Ve(2, 1), "1u");
  b.Ground(2, 2);
  Derive();
  EXPECT_EQ(m.StatusCode, 13);
}

TEST_F(StateEq, DiodeCountsAsResistance) {
  // A plain diode is no state of its own: it is a switch whose resistance is its value when on
  // and 100000 times that when off, and the analysis starts with it off. The circuit's matrices
  // are then those of the RC low-pass with the off resistance in its place.
  SineSource();
  b.D(b.H(1, 1), "10");
  b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
  b.Ground(2, 2);
  RunAnalysisChain(m);
  // No resistor in the circuit, yet no kStatusResistorRequired (NoResistorGives13): the diode
  // is the resistance.
  ASSERT_EQ(m.StatusCode, 0) << m.StatusCode;
  EXPECT_EQ(m.StateCount, 1);  // the capacitor alone
  const int diode = RowOf("10");
  ASSERT_NE(diode, 0);
  EXPECT_TRUE(m.NetList[diode].Ty == kNetTreeDiode || m.NetList[diode].Ty == kNetDiode)
      << m.NetList[diode].Ty;
  ASSERT_EQ(m.SwitchCount, 1);
  const SwitchEntry& sw = m.SwitchTable[1];
  EXPECT_EQ(sw.T, kSwitchPlainDiode);
  EXPECT_EQ(sw.N, diode);
  EXPECT_DOUBLE_EQ(sw.Zoff, 10 * 100000.0);
  // 10 times 100000 is 1e6, the off resistance, because the diode starts off.
  EXPECT_FLOAT_EQ(m.ElemValue[diode], 1e6f);

  // The fixture's builder draws only into m, so the reference circuit needs its own model and
  // builder, set up as the fixture does it. A 1000k resistor stands where the diode was.
  Model twin;
  twin.ProgramFolder = m.ProgramFolder;
  for (auto& g : twin.Generators) g.Setting[0] = "*";
  CircuitBuilder tb(twin);
  tb.V(tb.Ve(1, 1), "Sine1");
  tb.Ground(1, 2);
  tb.Generator(1, "Sine1", "50", "0", "1", "0");
  tb.R(tb.H(1, 1), "1000k");
  tb.C(tb.Ve(2, 1), "1u", tb.VoltageProbe(1));
  tb.Ground(2, 2);
  RunAnalysisChain(twin);
  ASSERT_EQ(twin.StatusCode, 0);
  ASSERT_EQ(twin.StateCount, 1);
  EXPECT_DOUBLE_EQ(m.TimeScale, twin.TimeScale);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(m.ABCD[i][j], twin.ABCD[i][j], 1e-12) << i << "," << j;
  const double a = -1 / (1e6 * ParseValue("1u") * m.TimeScale);  // -1/RC in the analysis' time
  // The tolerance is relative because a is tiny: with TimeScale at 1/C it is -1/1e6.
  EXPECT_NEAR(m.ABCD[1][1], a, 1e-9 * std::fabs(a));
  EXPECT_NEAR(m.ABCD[1][2], -a, 1e-9 * std::fabs(a));
}

// One switch starts off and the other on, so the bit masks can be told apart.
TEST_F(StateEq, TimerSwitchAndTypeNSwitch) {
  SineSource();
  b.D(b.H(1, 1), "10,1ST");
  b.R(b.Ve(2, 1), "1k", b.VoltageProbe(2));
  b.Ground(2, 2);
  b.D(b.H(2, 1), "10,2N");
  b.R(b.Ve(3, 1), "1k");
  b.Ground(3, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  ASSERT_EQ(m.SwitchCount, 2);
  const SwitchEntry* st = nullptr;
  const SwitchEntry* n = nullptr;
  int stBit = 0, nBit = 0;
  // The sort may reorder the switches, so each is found by its value text. Switch s owns bit s - 1
  // in the masks.
  for (int s = 1; s <= 2; ++s) {
    const SwitchEntry& e = m.SwitchTable[s];
    if (m.NetList[e.N].Value == "10,1ST") st = &e, stBit = 1 << (s - 1);
    if (m.NetList[e.N].Value == "10,2N") n = &e, nBit = 1 << (s - 1);
  }
  ASSERT_TRUE(st && n);
  EXPECT_EQ(st->T, 10);
  EXPECT_EQ(st->Pu, 1);
  EXPECT_DOUBLE_EQ(st->Zoff, 10 * 100000.0);
  EXPECT_FLOAT_EQ(m.ElemValue[st->N], 1e6f);  // starts off
  EXPECT_TRUE(m.HasTimerSwitch);
  EXPECT_EQ(n->T, 2);
  // Dr is an ABCD row, and output rows follow the state rows. With no states and probe 2 as output
  // 1, this is row 1.
  EXPECT_EQ(n->Dr, m.StateCount + m.ProbeOutput[2]);
  EXPECT_FLOAT_EQ(m.ElemValue[n->N], 10.0f);  // starts on
  EXPECT_EQ(m.CacheKey[0], nBit);
  EXPECT_EQ(m.PulsedBits, nBit);
  EXPECT_NE(stBit, 0);
  EXPECT_EQ(m.OutputCount, 3);  // one probe and two switch currents
  // Output 1 is the probe, so the current of switch s is output 1 + s. The minus sign marks a
  // current.
  for (int s = 1; s <= 2; ++s) EXPECT_EQ(m.RowRef[m.NetCount + 1 + s], -m.SwitchTable[s].N);
}

// One expected switch entry. With no states in the test circuit, dr 1 is the probe's row and dr 2
// the row of the switch's own current.
struct SwitchCase {
  const char* option;  // the diode text
  int type;
  int dr;  // final driver (an ABCD row)
  // The number before the letter for types G, T, Q and ST; their dr stays on the switch's own
  // current. For P and N the number picks the driving probe instead, and pu stays 0.
  int pu;
  // Off resistance divided by on resistance. It is 1e5 unless the text gives a number, as in
  // "10,5" or "10,4M".
  double ratio;
  double aux;
  double sat1;
  bool pulsed;
  bool startsOn;
  bool couples;  // carries its own bit in Dio
};

class SwitchTypes : public StateEq, public ::testing::WithParamInterface<SwitchCase> {};

// One probe (output 1) on the load; the switch's own current is output 2.
TEST_P(SwitchTypes, OptionLetterSetsTheEntry) {
  const SwitchCase& c = GetParam();
  SineSource();
  b.D(b.H(1, 1), c.option);
  b.R(b.Ve(2, 1), "1k", b.VoltageProbe(1));
  b.Ground(2, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0) << StatusText(m.StatusCode);
  ASSERT_EQ(m.SwitchCount, 1);
  const SwitchEntry& e = m.SwitchTable[1];
  EXPECT_EQ(m.NetList[e.N].Value, c.option);
  EXPECT_EQ(e.T, c.type);
  EXPECT_EQ(e.Dr, c.dr);
  EXPECT_EQ(e.Pu, c.pu);
  EXPECT_DOUBLE_EQ(e.Ratio, c.ratio);
  EXPECT_DOUBLE_EQ(e.Zoff, 10 * c.ratio);
  EXPECT_NEAR(e.Aux, c.aux, 1e-15);
  // The value comes from parsed text such as "2m", so it is compared at float precision.
  EXPECT_FLOAT_EQ(static_cast<float>(e.Sat1), static_cast<float>(c.sat1));
  // The circuit holds a single switch, so every mask is either 0 or bit 1.
  EXPECT_EQ(m.PulsedBits, c.pulsed ? 1 : 0);
  EXPECT_EQ(m.CacheKey[0], c.startsOn ? 1 : 0);
  EXPECT_FLOAT_EQ(m.ElemValue[e.N], c.startsOn ? 10.0f : static_cast<float>(10 * c.ratio));
  EXPECT_EQ(e.Dio, c.couples ? 1 : 0);
  EXPECT_EQ(m.RowRef[m.NetCount + 2], -e.N);
}

// Lower-case letters work like upper-case ones, and a number after a second comma goes to Sat1:
// "10,1p,2m" gives 0.002. A sign on the ratio is dropped, so "10,-3M,1k" gives ratio 3 and Sat1
// 1000. In "10,2B" the level 2 is divided by the off resistance, 2 / 1e6, to give Aux.
INSTANTIATE_TEST_SUITE_P(
    Letters, SwitchTypes,
    ::testing::Values(
        SwitchCase{"10", 5, 2, 0, 1e5, 0, 0, false, false, false},
        SwitchCase{"10,5", 5, 2, 0, 5, 0, 0, false, false, false},
        SwitchCase{"10,1P", 1, 1, 0, 1e5, 0, 0, true, false, false},
        SwitchCase{"10,1p,2m", 1, 1, 0, 1e5, 0, 0.002, true, false, false},
        SwitchCase{"10,0N", 2, 1, 0, 1e5, 0, 0, true, true, false},  // driver 0: last probe
        SwitchCase{"10,1G", 3, 2, 1, 1e5, 0, 0, false, false, false},
        SwitchCase{"10,4M", 4, 2, 0, 4, 0, 0, false, false, false},
        SwitchCase{"10,2B", 6, 2, 0, 1e5, 2 / (10 * 1e5), 0, false, false, false},
        SwitchCase{"10,2T", 7, 2, 2, 1e5, 0, 0, false, false, false},
        SwitchCase{"10,3D", 8, 2, 0, 3, 0, 0, false, false, false},
        SwitchCase{"10,1Q", 9, 2, 1, 1e5, 0, 0, true, false, false},
        SwitchCase{"10,2F", 5, 2, 0, 1e5, 0, 0, false, false, true},
        SwitchCase{"10,1ST", 10, 2, 1, 1e5, 0, 0, false, false, false},
        SwitchCase{"10,1PT", 7, 2, 1, 1e5, 0, 0, true, false, false},  // T overrides P
        SwitchCase{"10,-3M,1k", 4, 2, 0, 3, 0, 1000, false, false, false}),
    [](const auto& info) { return NameOf(info.param.option); });

TEST_F(StateEq, SwitchFlags) {
  SineSource();
  b.D(b.H(1, 1), "10,1Q");
  b.D(b.H(2, 1), "10,1F");  // plain diode with its own bit, driven by 1: coupled to the Q
  b.D(b.H(3, 1), "10,4M");
  b.R(b.Ve(4, 1), "1k", b.VoltageProbe(1));
  b.Ground(4, 2);
  // A stale value, to show that the derivation resets it.
  m.ManualSwitch = 5;
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_TRUE(m.HasQ);
  EXPECT_EQ(m.TimedSwitches, 1);
  EXPECT_EQ(m.ManualSwitch, 0);
  EXPECT_EQ(m.PhaseSetting, 1.0f);  // no "*" or "#" in the sine's name
  int q = 0, f = 0;
  for (int s = 1; s <= m.SwitchCount; ++s) {
    if (m.SwitchTable[s].T == 9) q = s;
    if (m.SwitchTable[s].T == 5) f = s;
  }
  ASSERT_TRUE(q && f);
  // The Q switch and the F diode both carry the number 1, so the Q's entry holds the diode's bit.
  EXPECT_EQ(m.SwitchTable[q].Dio, 1 << (f - 1));
}

// The number after "*" in the source's name becomes the phase setting, here 4. A name without the
// mark gives 1, as in SwitchFlags.
TEST_F(StateEq, SinePhaseSettingFromItsName) {
  b.V(b.Ve(1, 1), "Sin*4");
  b.Ground(1, 2);
  b.Generator(1, "Sin*4", "50", "0", "1", "0");
  b.D(b.H(1, 1), "10,1T");
  b.R(b.Ve(2, 1), "1k", b.VoltageProbe(1));
  b.Ground(2, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.TimedSwitches, 1);  // input 1
  EXPECT_EQ(m.PhaseSetting, 4.0f);
}

// Expected reading of a capacitor's text: the number after the comma is the initial value, L adds
// a limit, and S makes the element switched, with a level and an optional ratio.
struct StateOptionCase {
  const char* text;
  double init;
  double limit;
  bool switched;
  double aux;
  double ratio;
};

class StateOptions : public StateEq, public ::testing::WithParamInterface<StateOptionCase> {};

TEST_P(StateOptions, InitialValueLimitAndSwitchedElement) {
  const StateOptionCase& c = GetParam();
  SineSource();
  b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), c.text);
  b.Ground(2, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  ASSERT_EQ(m.StateCount, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(m.StateInit[1]), static_cast<float>(c.init));
  EXPECT_DOUBLE_EQ(m.StateLimit[1], c.limit);
  EXPECT_EQ(m.HasLimit, c.limit != 0);
  ASSERT_EQ(m.SwitchCount, c.switched ? 1 : 0);
  if (c.switched) {
    const SwitchEntry& e = m.SwitchTable[1];
    EXPECT_EQ(e.T, kSwitchBreakdown);  // a switched capacitor switches at its own level
    EXPECT_EQ(m.NetList[e.N].Value, c.text);
    EXPECT_DOUBLE_EQ(e.Aux, c.aux);
    EXPECT_DOUBLE_EQ(e.Sat1, c.aux);
    EXPECT_DOUBLE_EQ(e.Ratio, c.ratio);
    // For a switched capacitor Zoff holds the capacitance as written, not a resistance times the
    // ratio.
    EXPECT_DOUBLE_EQ(e.Zoff, ParseValue("1u"));
    // No probe is drawn, so the switch's current is output 1, in ABCD row 2.
    EXPECT_EQ(e.Dr, m.StateCount + 1);  // its own output row
  }
}

// A limit loses its sign: "L-3" gives 3. The switched ratio defaults to 5 and is raised to at
// least 1, so 0.5 becomes 1.
INSTANTIATE_TEST_SUITE_P(Texts, StateOptions,
                         ::testing::Values(StateOptionCase{"1u", 0, 0, false, 0, 0},
                                           StateOptionCase{"1u,5", 5, 0, false, 0, 0},
                                           StateOptionCase{"1u,0L10", 0, 10, false, 0, 0},
                                           StateOptionCase{"1u,2mL-3", 0.002, 3, false, 0, 0},
                                           StateOptionCase{"1u,0S2,10", 0, 0, true, 2, 10},
                                           StateOptionCase{"1u,0S3", 0, 0, true, 3, 5},
                                           StateOptionCase{"1u,0S2,0.5", 0, 0, true, 2, 1}),
                         [](const auto& info) { return NameOf(info.param.text); });

TEST_F(StateEq, InductorStateWithInitialCurrent) {
  SineSource();
  b.L(b.H(1, 1), "2m,0.5");
  b.R(b.Ve(2, 1), "1k");
  b.Ground(2, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.NetList[RowOf("2m,0.5")].Ty, 9);
  EXPECT_DOUBLE_EQ(m.StateInit[1], ParseValue("0.5"));
  // With a single storage element the scale is simply 1/L.
  EXPECT_NEAR(m.TimeScale * double(ParseValue("2m")), 1.0, 1e-12);
}

TEST_F(StateEq, TimeScaleIsTheInverseGeometricMean) {
  SineSource();
  b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), "1u");
  b.Ground(2, 2);
  b.L(b.H(2, 1), "4m");
  b.R(b.Ve(3, 1), "1k");
  b.Ground(3, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  ASSERT_EQ(m.StateCount, 2);
  // The mean runs over both storage values: sqrt(1e-6 * 4e-3) is about 6.32e-5, so the scale is
  // about 15811.
  double expected = 1 / std::sqrt(double(ParseValue("1u")) * double(ParseValue("4m")));
  EXPECT_NEAR(m.TimeScale / expected, 1, 1e-12);
  // The same model is derived a second time, so the scale must be worked out afresh instead of
  // kept from the first run.
  m.Prefs[2] = 1;  // NoRange
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.TimeScale, 1.0);
}

TEST_F(StateEq, ControlledSourceNamingItsOwnLabelGives7) {
  SineSource();
  b.R(b.H(1, 1), "1k");
  b.Vc(b.Ve(2, 1), "2,1", 1);  // gain 2 of its own voltage
  b.Ground(2, 2);
  Derive();
  EXPECT_EQ(m.StatusCode, 7);
  // The detail names the label, padded to two characters, and then the text that refers to it.
  EXPECT_EQ(m.StatusDetail, " 1 in 2,1");
}

TEST_F(StateEq, ControlledSourceReadsTheLabelledElement) {
  SineSource();
  b.R(b.H(1, 1), "1k", 3);
  b.Ic(b.Ve(2, 1), "2,-3");  // current of the element labelled 3
  b.R(b.Ve(2, 1), "2k");
  b.Ground(2, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  int source = RowOf("2,-3");
  EXPECT_EQ(m.NetList[source].Ty, kNetControlledCurrent);
  // The minus in "2,-3" asks for a current, and RowRef carries that sign. The gain 2 goes into
  // ElemValue.
  EXPECT_EQ(m.RowRef[source], -RowOf("1k"));
  EXPECT_FLOAT_EQ(m.ElemValue[source], 2.0f);
}

TEST_F(StateEq, MissingProbedLabelGives7) {
  SineSource();
  b.R(b.Ve(1, 1), "1k");
  m.ProbeKind[4] = 2;  // a probe whose element is gone
  Derive();
  EXPECT_EQ(m.StatusCode, 7);
  EXPECT_EQ(m.StatusDetail, " 4 in Probe V  4");
}

// Probe 5 is drawn first but label order counts, so probe 2 becomes output 1 and probe 5 output 2.
// ProbeOutput is 0 for a label without a probe.
TEST_F(StateEq, ProbesAreOutputsInLabelOrder) {
  SineSource();
  b.R(b.H(1, 1), "1k", b.CurrentProbe(5));
  b.R(b.Ve(2, 1), "2k", b.VoltageProbe(2));
  b.Ground(2, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.ProbeCount, 2);
  EXPECT_EQ(m.OutputProbe[1], 2);
  EXPECT_EQ(m.OutputProbe[2], 5);
  EXPECT_EQ(m.ProbeOutput[5], 2);
  EXPECT_EQ(m.ProbeOutput[1], 0);
  EXPECT_EQ(m.RowRef[m.NetCount + 1], RowOf("2k"));
  EXPECT_EQ(m.RowRef[m.NetCount + 2], -RowOf("1k"));
  EXPECT_EQ(m.NetList[m.NetCount + 2].Value, "Probe I  5");
  EXPECT_EQ(m.GroupEnd[11], m.NetCount + 2);
  EXPECT_EQ(m.GroupEnd[12], m.NetCount);
}

// One value for the comparator's driving label, with the status it leads to and whether a driver
// is found.
struct DriverCase {
  const char* s3;  // the comparator's driving probe
  int status;
  bool driven;
};

class ComparatorDriver : public StateEq, public ::testing::WithParamInterface<DriverCase> {};

TEST_P(ComparatorDriver, DrivingLabel) {
  b.V(b.Ve(1, 1), "Comp1");
  b.Ground(1, 2);
  b.Generator(1, "Comp1", "1", "0", GetParam().s3);
  b.R(b.Ve(2, 1), "1k", b.VoltageProbe(3));
  // Puts the comparator across the probed resistor. The probe on label 3 is the only output, so a
  // driven comparator has DriverOutput 1.
  b.Wire(b.H(1, 1));
  b.Ground(2, 2);
  Derive();
  EXPECT_EQ(m.StatusCode, GetParam().status);
  EXPECT_EQ(m.Generators[1].SourceGenKind, 10);
  EXPECT_EQ(m.Generators[1].DriverOutput, GetParam().driven ? 1 : 0);
  if (GetParam().status == 15) {
    EXPECT_EQ(m.StatusDetail, "COMP1");
  }
}

INSTANTIATE_TEST_SUITE_P(Labels, ComparatorDriver,
                         ::testing::Values(DriverCase{"3", 0, true},
                                           DriverCase{"4", 15, false},  // not a probe
                                           DriverCase{"12", 0, false},  // above 9: no label
                                           DriverCase{"0", 0, false}),
                         [](const auto& info) { return NameOf(info.param.s3); });

// Label 3 exists only inside the instance and is not a probe of the main sheet. The driver
// therefore gets an extra output after probe 1, which makes it output 2.
TEST_F(StateEq, DrivenSourceInsideSubcircuitGetsItsOwnOutput) {
  b.DefineSubcircuit(1, 1);
  b.InPart(1);
  b.V(b.Ve(2, 1), "Comp1");
  b.Ground(2, 2);
  b.WireRun(1, 1, 2, 1);
  b.R(b.H(2, 1), "1k", 3);  // label 3 of the subcircuit drives the comparator
  b.WireRun(3, 1, 5, 1);
  b.InPart(0);
  b.Generator(1, "Comp1", "1", "0", "3");
  b.Instance(1, b.H(1, 1), "x");
  b.R(b.Ve(2, 1), "1k", b.VoltageProbe(1));
  b.R(b.Ve(1, 1), "1k");
  b.Ground(1, 2);
  b.Ground(2, 2);
  // Derive renumbers only part 0, so the subcircuit's nodes have to be numbered before it runs.
  ReNumber(m, 1);
  Derive();
  ASSERT_EQ(m.StatusCode, 0) << StatusText(m.StatusCode) << m.StatusDetail;
  EXPECT_EQ(m.OutputCount, 2);
  EXPECT_EQ(m.Generators[1].DriverOutput, 2);
  int driven = 0;
  // Labels belong to one sheet, so the row is matched on instance and label together.
  for (int k = 1; k <= m.NetCount; ++k)
    if (m.NetList[k].Inst == 1 && m.NetList[k].Lbl == 3) driven = k;
  ASSERT_NE(driven, 0);
  EXPECT_EQ(m.RowRef[m.NetCount + 2], driven);
}

TEST_F(StateEq, UnknownGeneratorGives24) {
  b.V(b.Ve(1, 1), "Foo");
  b.Ground(1, 2);
  b.R(b.H(1, 1), "1k");
  b.Ground(2, 1);
  Derive();
  EXPECT_EQ(m.StatusCode, 24);
  EXPECT_EQ(m.StatusDetail, "FOO");
}

TEST_F(StateEq, MissingGeneratorDataFileIsShownByTheChain) {
  SineSource();
  b.R(b.H(1, 1), "1k");
  b.Ground(2, 1);
  // Replaces the folder set by the fixture, so the generator data cannot be read. The chain must
  // turn that failure into a message naming the file.
  m.ProgramFolder = CIRVO_BINARY_DIR "/no-such-folder";
  RunAnalysisChain(m);
  EXPECT_EQ(m.StatusCode, kStatusReadError);
  EXPECT_NE(m.StatusMessage.find("Gendata.txt"), std::string::npos) << m.StatusMessage;
}

// The detail is the first two letters of the kind in upper case, not the full name of either
// source.
TEST_F(StateEq, TwoGeneratorsOfOneLowKindGive18) {
  b.V(b.Ve(1, 1), "Var1");
  b.Ground(1, 2);
  b.V(b.Ve(3, 1), "Var2");
  b.Ground(3, 2);
  b.R(b.H(1, 1), "1k");
  b.R(b.H(2, 1), "1k");
  b.Generator(1, "Var1", "1", "0.1");
  b.Generator(2, "Var2", "1", "0.1");
  Derive();
  EXPECT_EQ(m.StatusCode, 18);
  EXPECT_EQ(m.StatusDetail, "VA");
}

// Four sources fit. The fifth stops the analysis, and InputCount stays at 4.
TEST_F(StateEq, FifthSourceGives5) {
  for (int i = 1; i <= 5; ++i) {
    b.V(b.Ve(2 * i - 1, 1), "Sine" + std::to_string(i));
    b.Ground(2 * i - 1, 2);
    b.R(b.H(2 * i - 1, 1), "1k");
    b.Ground(2 * i, 1);
  }
  b.Generator(1, "Sine1");
  Derive();
  EXPECT_EQ(m.StatusCode, 5);
  EXPECT_EQ(m.InputCount, 4);
}

TEST_F(StateEq, ComponentWithoutValueGives3) {
  SineSource();
  b.R(b.H(1, 1), "abc");
  b.Ground(2, 1);
  Derive();
  EXPECT_EQ(m.StatusCode, 3);
}

// After expansion both ends of the inner resistor land on one node, which is an error inside an
// instance. On the main sheet such an element is merely left out, as the 5k in the ladder test
// shows.
TEST_F(StateEq, ShortInsideSubcircuitGives31) {
  b.DefineSubcircuit(1, 1);
  b.InPart(1);
  b.R(b.H(1, 1), "1k");
  b.WireRun(2, 1, 5, 1);  // the resistor joins the two terminals
  b.InPart(0);
  SineSource();
  b.R(b.H(1, 1), "1k");
  b.Ground(2, 1);
  b.Instance(1, b.Ve(3, 1), "x");
  b.WireRun(3, 1, 3, 2);  // both terminals of the instance on one node
  b.Wire(b.H(2, 1));
  ReNumber(m, 1);
  Derive();
  EXPECT_EQ(m.StatusCode, 31);
  EXPECT_EQ(m.StatusDetail, "1k");
}

// The two resistors close a loop of their own but have no path to ground, so the tree cannot reach
// their nodes.
TEST_F(StateEq, FloatingPartGives26) {
  SineSource();
  b.R(b.H(1, 1), "1k");
  b.Ground(2, 1);
  b.R(b.H(5, 3), "2k");  // two resistors in parallel, touching nothing else
  b.R(b.H(5, 3), "3k");
  Derive();
  EXPECT_EQ(m.StatusCode, 26);
}

TEST_F(StateEq, MoreThanHundredNodesAreRejectedBeforeTheTree) {
  SineSource();
  for (int r = 3; r <= 14; r += 2)
    for (int c = 1; c <= 14; c += 2) b.R(b.H(c, r), "1k");  // separate resistors
  for (int c = 1; c <= 14; c += 2) b.R(b.H(c, 15), "1k");
  for (int c = 3; c <= 9; c += 2) b.R(b.H(c, 2), "1k");  // 53 resistors, 107 nodes
  // Keeps the drawing itself within 90 elements, so that the rejection comes from the node count.
  ASSERT_LE(m.PartEnd[1], 90);
  Derive();
  ASSERT_GT(m.NetCount, 50);
  EXPECT_EQ(m.StatusCode, 1);
}

// Probes take outputs 1 to 9 and switches 10 to 27, but only 24 output rows exist after the 90
// netlist rows. Output 24 is thus switch 24 - 9 = 15, and later ones must not be written.
TEST_F(StateEq, OutputRowsAfterAFullNetlistStayInTheTables) {
  // 90 rows: 18 diodes, then resistors, 9 of them probed: 9 + 18 outputs are asked for.
  int placed = 0;
  for (int r = 1; r <= 7; ++r) {
    for (int c = 1; c <= 13 && placed < 90; ++c, ++placed) {
      int loc = b.H(c, r);
      if (placed < 18) {
        b.D(loc, "10");
      } else {
        b.R(loc, "1k", placed < 27 ? b.VoltageProbe(placed - 17) : 0);
      }
    }
  }
  Derive();
  ASSERT_EQ(m.NetCount, 90);
  EXPECT_EQ(m.ProbeCount, 9);
  EXPECT_EQ(m.SwitchCount, 18);
  EXPECT_EQ(m.OutputCount, 27);
  EXPECT_EQ(m.StatusCode, 1);  // 25 for the outputs, then too many links
  EXPECT_EQ(m.RowRef[kNetRowsTotal], -m.SwitchTable[15].N);  // output 24, the last one held
}

TEST_F(StateEq, TooManyOutputsGive25) {
  SineSource();
  for (int c = 1; c <= 8; ++c) b.D(b.H(c, 1), "10");
  // Drawn over the first eight, so each pair is in parallel: 16 switch currents.
  for (int c = 1; c <= 8; ++c) b.D(b.H(c, 1), "10");
  for (int c = 1; c <= 8; ++c) b.R(b.Ve(c + 1, 1), "1k", c <= 9 ? b.VoltageProbe(c) : 0);
  for (int c = 2; c <= 9; ++c) b.Ground(c, 2);
  // The ninth probe brings the outputs to 16 + 9 = 25, one more than the tables hold.
  b.R(b.H(9, 1), "1k", b.VoltageProbe(9));
  b.Ground(10, 1);
  Derive();
  EXPECT_EQ(m.SwitchCount, 16);
  EXPECT_EQ(m.OutputCount, 25);
  EXPECT_EQ(m.StatusCode, 25);
}

// Each link voltage must equal the sum of tree voltages weighted by its LoopMatrix row. That holds
// for any node potentials, whatever the elements are, so random ones test the signs and entries
// without solving the circuit.
TEST_F(StateEq, LoopMatrixSatisfiesKirchhoffsVoltageLaw) {
  // A ladder with sources, a capacitor, an inductor and a current source.
  SineSource();
  b.Generator(2, "Step");
  b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), "1u");
  b.Ground(2, 2);
  b.L(b.H(2, 1), "1m");
  b.R(b.Ve(3, 1), "2k");
  b.Ground(3, 2);
  b.R(b.H(3, 1), "3k");
  b.I(b.Ve(4, 1), "Step");
  b.Ground(4, 2);
  b.R(b.H(1, 1), "4k");  // parallel to the first
  b.R(b.H(2, 2), "5k");  // ground to ground: left out
  b.R(b.H(4, 1), "6k");
  b.R(b.Ve(5, 1), "7k");
  b.Ground(5, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0) << StatusText(m.StatusCode);
  // The fixed seed keeps a failure repeatable.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int trial = 0; trial < 5; ++trial) {
    // Indexed by node number, 0 to 100, with ground as node 0.
    std::vector<double> phi(101);
    for (double& p : phi) p = u(rng);
    phi[0] = 0;
    // Voltage counts from Node1 to Node2, so the matrix signs depend on how each element is
    // oriented.
    auto v = [&](int k) { return phi[m.NetList[k].Node1] - phi[m.NetList[k].Node2]; };
    for (int f = m.TreeCount + 1; f <= m.NetCount; ++f) {
      double sum = 0;
      for (int t = 1; t <= m.TreeCount; ++t) sum += m.LoopMatrix[f - m.TreeCount][t] * v(t);
      EXPECT_NEAR(sum, v(f), 1e-12) << m.NetList[f].Value;
    }
  }
}

// The source's value 2 is added to or taken from the component's own value: 1000 + 2 and 100 - 2.
// The marker works in either case, and VarGen is the generator slot, 3.
TEST_F(StateEq, VariableDcSourceSetsTheVariableComponents) {
  b.V(b.Ve(1, 1), "Var1");
  b.Ground(1, 2);
  b.Generator(3, "Var1", "2", "0.5");
  b.R(b.H(1, 1), "1kVAR");
  b.R(b.Ve(2, 1), "100-var");
  b.Ground(2, 2);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.VarGen, 3);
  EXPECT_FLOAT_EQ(m.ElemValue[RowOf("1kVAR")], 1002.0f);
  EXPECT_FLOAT_EQ(m.ElemValue[RowOf("100-var")], 98.0f);
}

TEST_F(StateEq, SetVarComponentsWithAVariableElement) {
  SineSource();
  int r = b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), "1u");
  b.Ground(2, 2);
  // Selecting an element as the variable one adds ";VAR" to its netlist text, so RowOf must look
  // for "1k;VAR".
  m.VariableElement = static_cast<int16_t>(r);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  int row = RowOf("1k;VAR");
  ASSERT_NE(row, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(m.VarElementValue), 1000.0f);
  // Here the value replaces the 1k instead of being added to it: the result is 2200, not 3200.
  EXPECT_TRUE(SetVarComponents(m, 2200));
  EXPECT_FLOAT_EQ(m.ElemValue[row], 2200.0f);
  EXPECT_TRUE(SetVarComponents(m, -5));
  EXPECT_FLOAT_EQ(m.ElemValue[row], 0.00001f);  // never zero or negative
  EXPECT_FLOAT_EQ(m.ElemValue[RowOf("1u")], ParseValue("1u"));
}

// The marker on a diode has no effect. The return value is false because no component took the new
// value.
TEST_F(StateEq, SetVarComponentsLeavesSourcesAndDiodesAlone) {
  SineSource();
  b.D(b.H(1, 1), "10var");
  b.Ground(2, 1);
  Derive();
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_FALSE(SetVarComponents(m, 3));
}

}  // namespace
}  // namespace cirvo
