// Random drawings through the whole analysis chain: every one must end with a status code or
// succeed, within the table bounds (the sanitizer build checks the indexing).
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "analysis/analysis_chain.h"
#include "analysis/listings.h"
#include "analysis/netlist.h"
#include "model/status.h"
#include "support/circuit_builder.h"

namespace cirvo {
namespace {

using test::CircuitBuilder;

// Texts drawn for parts of different kinds alike, so a resistor can get the switch text "10,1ST"
// and a diode "4k7 'c". Well-formed values sit beside empty, non-numeric, zero, negative and very
// large ones, since the chain has to end in an orderly way on each.
const char* const kValues[] = {"1k",        "10u",        "2m",
                               "0",         "",           "abc",
                               "@",         "1u,5",       "1u,0L10",
                               "1m,0S2,10", "10,1ST",     "10,2N",
                               "10,1P,2m",  "10,3G",      "10,M",
                               "10,2B",     "10,T",       "10,D",
                               "10,1Q",     "10,2F",      "2,1",
                               "3,-2",      "1,12",       "-1,0",
                               "4k7 'c",    "1e40",       "-5",
                               "10,99999P", "1u,0S",      "10,0N,1k",
                               "10,1e300M", "1e30,1e30B", "1u,1e300L1e300",
                               "2,1e9"};
const char* const kSourceNames[] = {"Sine1", "Var1",  "Comp1", "Step", "Foo",  "Sin*3", "Del1",
                                    "Clip1", "Noise", "Mul1",  "Pol",  "Div1", "Sl1",   "Agc1",
                                    "Batt",  "Const", "Qua",   "Rect", "x"};
const char* const kSettings[] = {"1", "3", "12", "-4", "abc", "0", "SI", "2,1", ""};
// "A" and "A2" join because a label is named by its first character, " C" tests the skipped
// leading space, and "&" joins nothing.
const char* const kLabelNames[] = {"A", "B", "", "&", " C", "A2"};

// Everything random comes from one generator, so within one build a seed gives the same drawing
// again. Adding or reordering a draw changes what follows it, and so the drawing behind a seed
// reported earlier.
struct RandomDrawing {
  explicit RandomDrawing(uint32_t seed) : rng(seed) {}

  // Both ends are included, so lo must not exceed hi.
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // Chance(2) is true for the draws 1 and 2 out of 1 to 100; 0 would never be true and 100 always.
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  template <size_t N>
  const char* From(const char* const (&list)[N]) {
    return list[Pick(0, static_cast<int>(N) - 1)];
  }

  // A locator on the grid of the part (or, rarely, anywhere in 16 bits).
  int Loc(CircuitBuilder& b, int maxCol, int maxRow) {
    // Such a locator can be zero, negative or far off the drawing.
    if (Chance(2)) return Pick(-32768, 32767);
    int col = Pick(1, maxCol), row = Pick(1, maxRow);
    // The locator names the left or upper end, so a horizontal part at column 14 ends at column
    // 15, one past the maximum drawn.
    return Chance(50) ? b.H(col, row) : b.Ve(col, row);
  }

  // Adds at most one element to the builder's current part. Cases 0 and 1 both draw a wire, which
  // doubles its share to 2 in 14.
  void Element(CircuitBuilder& b, int maxCol, int maxRow, bool main) {
    int loc = Loc(b, maxCol, maxRow);
    int label = Chance(30) ? Pick(0, 12) : 0;
    switch (Pick(0, 13)) {
      case 0:
      case 1:
        b.Wire(loc);
        break;
      case 2:
        b.R(loc, From(kValues), label);
        break;
      case 3:
        b.C(loc, From(kValues), label);
        break;
      case 4:
        b.L(loc, From(kValues), label);
        break;
      case 5:
        b.D(loc, From(kValues), label);
        break;
      case 6:
        b.V(loc, From(kSourceNames), label);
        break;
      case 7:
        b.I(loc, From(kSourceNames), label);
        break;
      case 8:
        b.Vc(loc, From(kValues), label);
        break;
      case 9:
        b.Ic(loc, From(kValues), label);
        break;
      case 10:
        b.Ground(Pick(1, maxCol), Pick(1, maxRow));
        break;
      case 11:
        b.LabelLink(Pick(1, maxCol), Pick(1, maxRow), From(kLabelNames));
        break;
      case 12:
        b.Text(loc, Chance(50) ? "x" : "note");
        break;
      case 13:
        // Only the main circuit gets instances, so subcircuits cannot nest. The number may name a
        // subcircuit that was not defined, which the chain must also survive.
        if (main) b.Instance(Pick(1, 6), loc, From(kValues));
        break;
    }
  }

  // A connected drawing: a random walk from a grounded source, one component per step.
  void BuildWalk(Model& m, CircuitBuilder& b) {
    const char* const kPassive[] = {"1k", "2k2",   "470",   "1u",     "1u,5", "1u,0L10", "1m",
                                    "10", "10,1P", "10,2N", "10,1ST", "10,M", "2,-1",    "3,2"};
    // The source spans (1,1) to the grounded (1,2). The walk starts at its upper pin, so each new
    // part touches what is already drawn.
    b.V(b.Ve(1, 1), "Sine1");
    b.Ground(1, 2);
    b.Generator(1, "Sine1", "50", "0", "1", "0");
    int col = 1, row = 1;
    int steps = Pick(2, 30);
    for (int i = 0; i < steps; ++i) {
      int dir = Pick(0, 3);
      // The comparisons count as 0 or 1: direction 0 goes right, 1 left, 2 down and 3 up. From
      // (3,2), direction 1 gives (2,2).
      int nc = col + (dir == 0) - (dir == 1), nr = row + (dir == 2) - (dir == 3);
      // A step off the 8 by 5 field is dropped but still uses up its turn, so the drawing may hold
      // fewer parts than steps.
      if (nc < 1 || nc > 8 || nr < 1 || nr > 5) continue;
      // The smaller coordinate is needed because the locator names the left or upper end: going
      // from (3,2) to (2,2) gives H(2,2). Going back over a step puts a second part in parallel.
      int loc = nr == row ? b.H(std::min(col, nc), row) : b.Ve(col, std::min(row, nr));
      int label = Chance(20) ? Pick(1, 3) : 0;
      // Parts may share a label; the kind drawn last for it is the one that stays.
      if (label != 0) m.ProbeKind[label] = static_cast<int16_t>(Pick(2, 3));
      // The limits below give 50% resistors, 15% capacitors, 10% inductors, 13% diodes, 5% wires,
      // 4% Ic and 3% Vc. The usual values dominate so that many walks get through the whole chain.
      int kind = Pick(0, 99);
      const char* value = From(kPassive);
      if (kind < 50) {
        b.R(loc, Chance(90) ? "1k" : value, label);
      } else if (kind < 65) {
        b.C(loc, Chance(70) ? "1u" : value, label);
      } else if (kind < 75) {
        b.L(loc, Chance(70) ? "1m" : value, label);
      } else if (kind < 88) {
        b.D(loc, value, label);
      } else if (kind < 93) {
        b.Wire(loc);
      } else if (kind < 97) {
        b.Ic(loc, Chance(50) ? "2,-1" : "3,2", label);
      } else {
        b.Vc(loc, Chance(50) ? "2,-1" : "3,2", label);
      }
      col = nc;
      row = nr;
      // The walk can return to (1,1) and ground it, which puts both pins of the source on node 0.
      if (Chance(25)) b.Ground(col, row);
    }
  }

  // Places elements without regard to connection, so loose parts, shorts and missing sources are
  // common. Subcircuits are filled first, then the main circuit, then the settings that refer to
  // rows.
  void BuildWild(Model& m, CircuitBuilder& b) {
    int subs = Pick(0, 3);
    for (int s = 1; s <= subs; ++s) {
      // The same number can come up twice, so there may be fewer different subcircuits than
      // passes.
      int sub = Pick(1, 6);
      int size = Pick(1, 3);
      b.DefineSubcircuit(sub, size);
      b.InPart(sub);
      int n = Pick(0, 12);
      for (int i = 0; i < n; ++i) Element(b, 5, 2 * size, false);
    }
    b.InPart(0);
    if (Chance(60)) {
      b.V(b.Ve(1, 1), From(kSourceNames));
      b.Ground(1, 2);
    }
    // One drawing in ten tries for 200 elements to push the tables to their limits. PartEnd[7] is
    // the last row over all parts, so rows used by subcircuits count too.
    int n = Chance(10) ? 200 : Pick(1, 40);
    for (int i = 0; i < n && m.PartEnd[7] < kMaxRows; ++i) Element(b, 14, 12, true);
    for (int slot = 1; slot <= 4; ++slot) {
      if (Chance(70))
        b.Generator(slot, From(kSourceNames), From(kSettings), From(kSettings), From(kSettings),
                    From(kSettings));
    }
    for (int p = 1; p <= 9; ++p) m.ProbeKind[p] = static_cast<int16_t>(Chance(30) ? Pick(2, 3) : 0);
    // The row can lie in any part, or be 0. It is drawn after the elements because PartEnd[7] must
    // be final.
    if (Chance(20)) m.VariableElement = static_cast<int16_t>(Pick(0, m.PartEnd[7]));
    if (Chance(20)) m.SelectedRow = static_cast<int16_t>(Pick(0, m.PartEnd[7]));
    // The chain then starts while a subcircuit is being edited and has to go back to the main
    // circuit itself.
    if (Chance(5)) m.CurrentSub = static_cast<int16_t>(Pick(1, 6));
  }

  void Build(Model& m) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    // This comes before the builders, which overwrite the slots they use; the others keep the name
    // "*".
    for (auto& g : m.Generators) g.Setting[0] = "*";
    CircuitBuilder b(m);
    if (Chance(50)) {
      BuildWalk(m, b);
    } else {
      BuildWild(m, b);
    }
    m.Prefs[2] = static_cast<int16_t>(Chance(20));
    m.StatusCode = 0;  // a full table may have left code 2
    // The loader renumbers every subcircuit.
    int shown = m.CurrentSub;
    m.CurrentSub = 0;
    // The status is not cleared between passes. If one subcircuit gives 14, ReNumber stops early
    // for the ones after it.
    for (int s = 1; s <= 6; ++s)
      if (m.SubSize[s] != 0) ReNumber(m, s);
    m.CurrentSub = static_cast<int16_t>(shown);
    if (Chance(50)) m.StatusCode = 0;  // else a shorted terminal (14) stays and stops the chain
  }

  std::mt19937 rng;
};

TEST(AnalysisFuzz, RandomDrawingsEndWithAStatusOrAConsistentResult) {
  // A status outside this set fails the test, so a new status the chain can end with has to be
  // added here.
  const std::set<int> known = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 18, 24, 25, 26, 31};
  std::map<int, int> seen;
  for (uint32_t seed = 1; seed <= 4000; ++seed) {
    Model m;
    RandomDrawing(seed).Build(m);
    RunAnalysisChain(m);
    int code = m.StatusCode;
    ++seen[code];
    ASSERT_TRUE(known.count(code)) << "seed " << seed << " code " << code;
    // The listings run after failed chains as well, so they must cope with partly filled tables.
    // Their text is not compared.
    for (int mode = 1; mode <= 5; ++mode) ListingLines(m, mode);
    // The table relations below are promised only for status 0.
    if (code != 0) continue;
    // These bounds come first because the checks further down index the tables with the same
    // counts.
    ASSERT_LE(m.NetCount, kMaxNetRows) << seed;
    ASSERT_LE(m.TreeCount, 40) << seed;
    ASSERT_LE(m.StateCount, kMaxStates) << seed;
    ASSERT_LE(m.InputCount, kMaxInputs) << seed;
    ASSERT_LE(m.OutputCount, kMaxOutputs) << seed;
    ASSERT_LE(m.SwitchCount, kMaxSwitches) << seed;
    // The last group must end at the last net row, so no row lies outside the groups.
    ASSERT_EQ(m.GroupEnd[10], m.NetCount) << seed;
    ASSERT_EQ(m.MatRows, m.StateCount + m.OutputCount) << seed;
    // Every link's loop: its voltage is the signed sum of the tree voltages.
    std::mt19937 rng(seed);
    // Random node potentials stand in for a solution, so the check depends on the wiring alone and
    // not on element values.
    std::vector<double> phi(128);
    for (double& p : phi) p = std::uniform_real_distribution<double>(-1, 1)(rng);
    phi[0] = 0;
    auto v = [&](int k) { return phi[m.NetList[k].Node1] - phi[m.NetList[k].Node2]; };
    // Sorted rows up to TreeCount are tree branches, the rest links, and the loop matrix counts
    // links from 1. For a source 1-0 and a capacitor 2-0 in the tree with a resistor 1-2 as link,
    // the row is 1, -1: v1 - v2.
    for (int f = m.TreeCount + 1; f <= m.NetCount; ++f) {
      double sum = 0;
      for (int t = 1; t <= m.TreeCount; ++t) sum += m.LoopMatrix[f - m.TreeCount][t] * v(t);
      ASSERT_NEAR(sum, v(f), 1e-9) << "seed " << seed << " link " << f;
    }
    // Cut sets: tree currents from the link currents satisfy Kirchhoff's current law.
    std::vector<double> current(m.NetCount + 1, 0.0), netFlow(128, 0.0);
    // Link currents can be chosen freely; the tree currents then follow from the same matrix,
    // transposed and negated. In that example a link current of 0.3 gives -0.3 in the source and
    // 0.3 in the capacitor.
    for (int f = m.TreeCount + 1; f <= m.NetCount; ++f)
      current[f] = std::uniform_real_distribution<double>(-1, 1)(rng);
    for (int t = 1; t <= m.TreeCount; ++t)
      for (int f = m.TreeCount + 1; f <= m.NetCount; ++f)
        current[t] -= m.LoopMatrix[f - m.TreeCount][t] * current[f];
    // Current runs from Node1 through the element to Node2, so it leaves the first and enters the
    // second.
    for (int k = 1; k <= m.NetCount; ++k) {
      netFlow[m.NetList[k].Node1] -= current[k];
      netFlow[m.NetList[k].Node2] += current[k];
    }
    // Ground is left out because its balance follows from the others: each current is subtracted
    // once and added once.
    for (int node = 1; node < 128; ++node) ASSERT_NEAR(netFlow[node], 0, 1e-9) << seed;
    // The output rows follow the net rows in RowRef. An entry may be negative, so its size is what
    // must stay within the net rows.
    for (int r = m.NetCount + 1; r <= m.NetCount + m.OutputCount; ++r)
      ASSERT_LE(std::abs(m.RowRef[r]), m.NetCount) << seed;
  }
  // The drawings must exercise both outcomes.
  EXPECT_GT(seen[0], 100);
  EXPECT_GE(static_cast<int>(seen.size()), 8);
  // The counts show how the mix of outcomes shifts when the drawing rules change.
  for (auto [code, count] : seen) std::printf("status %d: %d\n", code, count);
}

}  // namespace
}  // namespace cirvo
