/*
 * Draws small circuits and checks how they become a netlist. ReNumber gives the pins of one part
 * their node numbers, joining points through wires, labels and grounds; CtoC2 then copies the main
 * circuit's components into net rows and replaces each instance by its subcircuit's elements with
 * fresh inner nodes. Both report trouble through the model's status code, and a code that is
 * already set cuts the numbering short. Rows count from 1, and PartEnd holds the last row of each
 * part. The closing tests cover Strip, which takes the leading number from a text.
 */
#include "analysis/netlist.h"

#include <gtest/gtest.h>

#include <set>

#include "support/circuit_builder.h"

namespace cirvo {
namespace {

using test::CircuitBuilder;

// V from (1,1) down to ground, a resistor (1,1)-(2,1), a resistor (2,1) down to ground.
void VoltageDivider(CircuitBuilder& b) {
  // The components are rows 1 to 3 and the grounds rows 4 and 5, so anything a test adds to this
  // circuit starts at row 6.
  b.V(b.Ve(1, 1), "Sine1");
  b.R(b.H(1, 1), "1k");
  b.R(b.Ve(2, 1), "2k");
  b.Ground(1, 2);
  b.Ground(2, 2);
}

TEST(ReNumber, NumbersNodesInOrderOfFirstMeetingAndGroundIsZero) {
  Model m;
  CircuitBuilder b(m);
  VoltageDivider(b);
  // Cleared after drawing, so that a set flag could only come from ReNumber.
  m.Unsaved = false;
  ReNumber(m, 0);
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_FALSE(m.Unsaved);            // numbering alone changes nothing the file holds
  EXPECT_EQ(m.Elements[1].Node1, 1);  // (1,1)
  EXPECT_EQ(m.Elements[1].Node2, 0);  // (1,2) is grounded
  EXPECT_EQ(m.Elements[2].Node1, 1);
  EXPECT_EQ(m.Elements[2].Node2, 2);  // (2,1)
  EXPECT_EQ(m.Elements[3].Node1, 2);
  EXPECT_EQ(m.Elements[3].Node2, 0);
}

TEST(CtoC2, ElementWithBothPinsOnOneNodeIsLeftOut) {
  Model m;
  CircuitBuilder b(m);
  VoltageDivider(b);
  // The wires run (3,1)-(3,2)-(4,2)-(4,1), which puts both pins on one node. Only the source and
  // the divider's two resistors are left in the netlist.
  int shorted = b.R(b.H(3, 1), "5k");  // (3,1)-(4,1), wired round below
  b.Wire(b.Ve(3, 1));
  b.Wire(b.H(3, 2));
  b.Wire(b.Ve(4, 1));
  ReNumber(m, 0);
  CtoC2(m);
  ASSERT_EQ(m.StatusCode, 0);
  // Confirms that the drawing really shorts the resistor before its absence is checked.
  EXPECT_EQ(m.Elements[shorted].Node1, m.Elements[shorted].Node2);
  ASSERT_EQ(m.NetCount, 3);
  EXPECT_EQ(m.NetList[1].Ty, 1);  // V
  EXPECT_EQ(m.NetList[2].Ty, 7);  // R
  EXPECT_EQ(m.NetList[2].Value, "1k");
  EXPECT_EQ(m.NetList[3].Value, "2k");
  EXPECT_EQ(m.NetList[3].Node1, 2);
  EXPECT_EQ(m.NetList[3].Node2, 0);
}

TEST(CtoC2, NetlistKindsCommentsAndVariableMark) {
  Model m;
  CircuitBuilder b(m);
  // The apostrophe starts a comment that does not reach the netlist. The space before it stays,
  // hence "Sine1 " below.
  b.V(b.Ve(1, 1), "Sine1 'main source");
  int r = b.R(b.H(1, 1), "1k 'load");
  b.C(b.H(2, 1), "1u");
  b.L(b.H(3, 1), "2m");
  b.D(b.H(4, 1), "10");
  b.I(b.H(5, 1), "Step");
  b.Vc(b.H(6, 1), "2,1");
  b.Ic(b.H(7, 1), "3,-1");
  b.Ground(1, 2);
  // The mark is added after the comment is cut: "1k 'load" becomes "1k " and then "1k ;VAR".
  m.VariableElement = static_cast<int16_t>(r);
  ReNumber(m, 0);
  CtoC2(m);
  ASSERT_EQ(m.NetCount, 8);
  // Net kinds in drawing order: V, R, C, L, D, I, Vc, Ic. Kind 0 is a real entry here, that of Vc.
  const int kinds[] = {1, 7, 8, 9, 6, 10, 0, 11};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(m.NetList[k].Ty, kinds[k - 1]) << k;
  EXPECT_EQ(m.NetList[1].Value, "Sine1 ");
  EXPECT_EQ(m.NetList[2].Value, "1k ;VAR");
}

TEST(ReNumber, LabelsAreNamedByTheirFirstCharacter) {
  Model m;
  CircuitBuilder b(m);
  // The resistors lie two columns apart and share no point, so two pins can get the same node only
  // through labels.
  int r1 = b.R(b.H(1, 1), "1k");
  int r2 = b.R(b.H(3, 1), "1k");
  int r3 = b.R(b.H(5, 1), "1k");
  int r4 = b.R(b.H(7, 1), "1k");
  int r5 = b.R(b.H(9, 1), "1k");
  b.LabelLink(2, 1, "A1");
  b.LabelLink(3, 1, "  Ab");  // same name "A"
  b.LabelLink(4, 1, "");      // named "%"
  b.LabelLink(5, 1, "%");
  b.LabelLink(6, 1, "B");
  b.LabelLink(7, 1, " ");  // "%" as well
  ReNumber(m, 0);
  ASSERT_EQ(m.StatusCode, 0);
  // The points (2,1) and (3,1) share the name "A", and (4,1), (5,1) and (7,1) share "%". The "B"
  // at (6,1) has no partner and the last resistor has no label, so both stay separate.
  EXPECT_EQ(m.Elements[r1].Node2, m.Elements[r2].Node1);
  EXPECT_EQ(m.Elements[r2].Node2, m.Elements[r3].Node1);
  EXPECT_EQ(m.Elements[r4].Node1, m.Elements[r2].Node2);
  EXPECT_NE(m.Elements[r3].Node2, m.Elements[r2].Node2);
  EXPECT_NE(m.Elements[r3].Node2, m.Elements[r1].Node2);
  EXPECT_NE(m.Elements[r5].Node1, m.Elements[r4].Node2);
}

TEST(ReNumber, LabelsNamedAmpersandJoinNothing) {
  Model m;
  CircuitBuilder b(m);
  int r1 = b.R(b.H(1, 1), "1k");
  int r2 = b.R(b.H(3, 1), "1k");
  // The layout is that of the first two resistors in the test above, where a shared name does join
  // the points.
  b.LabelLink(2, 1, "&");
  b.LabelLink(3, 1, "&");
  ReNumber(m, 0);
  EXPECT_NE(m.Elements[r1].Node2, m.Elements[r2].Node1);
}

TEST(ReNumber, VerticalDiodeHasItsPinsSwapped) {
  Model m;
  CircuitBuilder b(m);
  int r = b.R(b.H(1, 1), "1k");           // (1,1) node 1, (2,1) node 2
  int vertical = b.D(b.Ve(2, 1), "10");   // (2,1) over (2,2)
  int horizontal = b.D(b.H(2, 2), "10");  // (2,2) - (3,2)
  int vres = b.R(b.Ve(3, 2), "1k");       // (3,2) over (3,3): resistors keep their order
  ReNumber(m, 0);
  int top = m.Elements[r].Node2;
  // The upper point would be Node1 if the pins kept their order, as they do for the vertical
  // resistor.
  EXPECT_EQ(m.Elements[vertical].Node2, top);
  int bottom = m.Elements[vertical].Node1;
  EXPECT_NE(bottom, top);
  EXPECT_EQ(m.Elements[horizontal].Node1, bottom);
  EXPECT_EQ(m.Elements[vres].Node1, m.Elements[horizontal].Node2);
}

TEST(ReNumber, ShortTextIsDeletedAndTheNextElementStillNumbered) {
  Model m;
  CircuitBuilder b(m);
  b.Text(b.H(5, 5), "x");
  b.R(b.H(1, 1), "1k");
  b.Text(b.H(6, 5), "ok");  // two characters stay
  b.DefineSubcircuit(1, 1);
  b.InPart(1).R(b.H(1, 1), "sub");
  // The resistor moves from row 2 to row 1 when the text above it goes. A loop that stepped past
  // the moved row would leave 77 here.
  m.Elements[2].Node1 = m.Elements[2].Node2 = 77;  // stale numbers
  m.Unsaved = false;
  ReNumber(m, 0);
  // Removing a row changes what the file holds, unlike numbering alone.
  EXPECT_TRUE(m.Unsaved);
  // Four rows become three: the resistor, "ok" and the subcircuit's resistor. The ends of later
  // parts must drop along with that of the main circuit, or the parts would overlap.
  ASSERT_EQ(m.PartEnd[1], 2);
  ASSERT_EQ(m.PartEnd[2], 3);
  EXPECT_EQ(m.Elements[1].Kind, kResistor);
  EXPECT_EQ(m.Elements[1].Node1, 1);
  EXPECT_EQ(m.Elements[1].Node2, 2);
  EXPECT_EQ(m.ElementText[2], "ok");
  EXPECT_EQ(m.ElementText[3], "sub");
}

TEST(ReNumber, SelectedShortTextStaysAndSelectionFollowsMovedRows) {
  Model m;
  CircuitBuilder b(m);
  b.Text(b.H(5, 5), "");
  b.Text(b.H(6, 5), "y");
  int r = b.R(b.H(1, 1), "1k");
  // Row 2 is the one-character "y", which would be deleted like the empty text in row 1 if it were
  // not selected.
  m.SelectedRow = 2;
  m.VariableElement = static_cast<int16_t>(r);
  ReNumber(m, 0);
  ASSERT_EQ(m.PartEnd[1], 2);
  EXPECT_EQ(m.SelectedRow, 1);  // the "y" text moved up into row 1
  EXPECT_EQ(m.ElementText[1], "y");
  // The resistor moves from row 3 to row 2, and the variable mark has to follow it.
  EXPECT_EQ(m.VariableElement, 2);
  EXPECT_EQ(m.ElementText[2], "1k");
}

// One way of spoiling a terminal. A subcircuit of size n has 2n terminals, so "wire6" goes with
// size 3 and "ground4" with size 2.
struct CornerCase {
  const char* name;
  bool toGround;
  int size;
};

class CornerNodes : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerNodes, ShortedOrGroundedTerminalGivesStatus14) {
  const CornerCase& c = GetParam();
  Model m;
  CircuitBuilder b(m);
  b.DefineSubcircuit(1, c.size);
  b.InPart(1);
  // Gives the part an ordinary component, so the status comes from the terminals and not from an
  // empty subcircuit.
  b.R(b.Ve(3, 1), "1k");
  if (c.toGround) {
    b.Ground(1, 1);  // terminal 1
  } else {
    b.WireRun(1, 1, 5, 1);  // terminal 1 to terminal 2
  }
  ReNumber(m, 1);
  EXPECT_EQ(m.StatusCode, 14);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Terminals, CornerNodes,
                         ::testing::Values(CornerCase{"wire2", false, 1},
                                           CornerCase{"ground2", true, 1},
                                           CornerCase{"wire6", false, 3},
                                           CornerCase{"ground4", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReNumber, SubcircuitTerminalsGetTheFirstNodeNumbers) {
  Model m;
  CircuitBuilder b(m);
  b.DefineSubcircuit(1, 2);
  b.InPart(1);
  b.R(b.H(2, 2), "1k");            // internal points first in row order
  b.R(b.H(1, 1), "1k");            // terminal 1 (1,1)
  int t4 = b.R(b.Ve(5, 3), "1k");  // over terminal 4 (5,4)
  ReNumber(m, 1);
  ASSERT_EQ(m.StatusCode, 0);
  // Size 2 reserves nodes 1 to 4 for the terminals, so inner points start at 5 even though this
  // resistor is the first row. CtoC2 relies on the low numbers to match terminals with the pins of
  // an instance.
  EXPECT_EQ(m.Elements[1].Node1, 5);
  EXPECT_EQ(m.Elements[1].Node2, 6);
  EXPECT_EQ(m.Elements[2].Node1, 1);
  EXPECT_EQ(m.Elements[t4].Node2, 4);
}

// Subcircuit 1 (2 pins): "@" resistor from terminal 1 to an inner point, 1k on to a point wired
// to terminal 2, a capacitor from the inner point to ground.
void DefineRcSubcircuit(CircuitBuilder& b) {
  b.DefineSubcircuit(1, 1);
  // The part in use is remembered and restored, so the caller's next elements go where they would
  // have gone before.
  int keep = b.Part();
  b.InPart(1);
  b.R(b.H(1, 1), "@");
  b.R(b.H(2, 1), "1k");
  b.WireRun(3, 1, 5, 1);
  b.C(b.Ve(2, 1), "1u");
  b.Ground(2, 2);
  b.InPart(keep);
}

TEST(CtoC2, SubcircuitUsedTwiceGivesTwoCopiesWithDisjointInnerNodes) {
  Model m;
  CircuitBuilder b(m);
  DefineRcSubcircuit(b);
  b.V(b.Ve(1, 1), "Sine1");
  b.Instance(1, b.H(1, 1), "4k7 load");
  b.Instance(1, b.H(2, 1), "  100 Ohm");
  b.R(b.Ve(3, 1), "1k");
  b.Ground(1, 2);
  b.Ground(3, 2);
  // The subcircuit and the main circuit are numbered separately; the copies are built from both
  // sets of node numbers.
  ReNumber(m, 1);
  ReNumber(m, 0);
  // Set to a nonzero row to show that CtoC2 drops the selection.
  m.SelectedRow = 2;
  CtoC2(m);
  ASSERT_EQ(m.StatusCode, 0);
  // The source, three elements for each of the two copies, and the load resistor.
  ASSERT_EQ(m.NetCount, 8);
  EXPECT_EQ(m.SelectedRow, 0);
  // Rows of a copy carry the number of their instance, counted from 1 in drawing order; 0 marks
  // the main circuit's own elements.
  const int inst[] = {0, 1, 1, 1, 2, 2, 2, 0};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(m.NetList[k].Inst, inst[k - 1]) << k;
  // The "@" resistor takes the leading number of the instance text: "4k7 load" gives "4k7 " and "
  // 100 Ohm" gives "100 ".
  EXPECT_EQ(m.NetList[2].Value, "4k7 ");
  EXPECT_EQ(m.NetList[5].Value, "100 ");
  EXPECT_EQ(m.ElementText[3], "  100 Ohm");  // the instance text itself is kept
  // Main nodes: (1,1) 1, (2,1) 2, (3,1) 3. Copy 1 ties 1 and 2, copy 2 ties 2 and 3.
  EXPECT_EQ(m.NetList[2].Node1, 1);
  EXPECT_EQ(m.NetList[3].Node2, 2);
  EXPECT_EQ(m.NetList[5].Node1, 2);
  EXPECT_EQ(m.NetList[6].Node2, 3);
  int inner1 = m.NetList[2].Node2, inner2 = m.NetList[5].Node2;
  // Nodes 1 to 3 belong to the main circuit; an inner node with one of those numbers would join
  // two points that are not connected.
  EXPECT_GT(inner1, 3);
  EXPECT_GT(inner2, 3);
  EXPECT_NE(inner1, inner2);
  EXPECT_EQ(m.NetList[4].Node1, inner1);
  EXPECT_EQ(m.NetList[4].Node2, 0);  // the subcircuit's ground stays ground
  EXPECT_EQ(m.NetList[7].Node1, inner2);
  EXPECT_EQ(m.NetList[7].Node2, 0);
}

TEST(CtoC2, TwelveInnerNodesAreFreshPerInstance) {
  Model m;
  CircuitBuilder b(m);
  b.DefineSubcircuit(1, 3);
  b.InPart(1);
  // A chain from terminal 1 (1,1) over 12 inner points to terminal 6 (5,5).
  int chain[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {3, 2}, {2, 2},
                    {2, 3}, {3, 3}, {4, 3}, {4, 4}, {4, 5}, {5, 5}};
  const int n = sizeof(chain) / sizeof(chain[0]);
  for (int i = 0; i + 1 < n; ++i) {
    // Neighbouring points must be one grid step apart. The chain also runs to the left, so the
    // smaller coordinate is taken: (4,2) to (3,2) gives H(3,2).
    int c = chain[i][0], r = chain[i][1], c2 = chain[i + 1][0], r2 = chain[i + 1][1];
    int loc = r == r2 ? b.H(std::min(c, c2), r) : b.Ve(c, std::min(r, r2));
    b.R(loc, "1k");
  }
  // The 13 chain points include two terminals, which leaves 11 inner points; the stub adds the
  // twelfth.
  b.R(b.H(1, 2), "1k");  // a stub from (2,2) to the twelfth inner point (1,2)
  b.InPart(0);
  b.V(b.Ve(1, 2), "Sine1");
  b.Instance(1, b.H(3, 2), "x");
  b.Instance(1, b.H(3, 6), "x");
  b.Ground(1, 3);
  ReNumber(m, 1);
  ASSERT_EQ(m.StatusCode, 0);
  ReNumber(m, 0);
  CtoC2(m);
  ASSERT_EQ(m.StatusCode, 0);
  // Indexed by instance number, so entry 0 stays empty.
  std::set<int> inner[3];
  for (int k = 1; k <= m.NetCount; ++k) {
    const NetRow& row = m.NetList[k];
    if (row.Inst == 0) continue;
    for (int node : {row.Node1, row.Node2}) {
      // The subcircuit has no ground, so a 0 here would mean a node was left unmapped.
      EXPECT_NE(node, 0);
      inner[row.Inst].insert(node);
    }
  }
  // Each copy: twelve inner nodes plus the two terminal nodes it touches.
  EXPECT_EQ(inner[1].size(), 14u);
  EXPECT_EQ(inner[2].size(), 14u);
  int shared = 0;
  for (int node : inner[1]) shared += static_cast<int>(inner[2].count(node));
  // The instances stand apart and share no pin, so even their terminal nodes must differ.
  EXPECT_EQ(shared, 0);
}

TEST(CtoC2, InnerNodesNeverReuseANodeOfAContinuationRow) {
  Model m;
  CircuitBuilder b(m);
  b.DefineSubcircuit(1, 2);
  b.InPart(1);
  b.R(b.H(1, 1), "1k");   // terminal 1 to an inner point (2,1)
  b.R(b.H(2, 1), "1k");   // inner to (3,1)
  b.WireRun(3, 1, 5, 1);  // to terminal 2
  b.R(b.Ve(1, 3), "1k");  // (1,3) inner over terminal 3 (1,4)
  b.R(b.Ve(5, 3), "1k");  // (5,3) inner over terminal 4 (5,4)
  b.InPart(0);
  b.V(b.Ve(1, 1), "Sine1");
  b.R(b.H(1, 1), "1k");
  b.Instance(1, b.Ve(2, 1), "x");  // pins (2,1),(2,2); continuation (3,1),(3,2)
  b.Ground(1, 2);
  b.Ground(2, 2);
  ReNumber(m, 1);
  ReNumber(m, 0);
  // The source is row 1, the resistor row 2 and the instance row 3, followed by the row with its
  // other two pins.
  int contRow = 4;
  ASSERT_EQ(m.Elements[contRow].Kind, kContinuation);
  CtoC2(m);
  ASSERT_EQ(m.StatusCode, 0);
  // Ground, (1,1), (2,1) and the two pins of the continuation row. Inner nodes must be numbered
  // above the last two as well, not just above the pins of the first row.
  std::set<int> mainNodes = {0, 1, 2, m.Elements[contRow].Node1, m.Elements[contRow].Node2};
  // Counts pins, not different nodes, so an inner point shared by two resistors adds 2.
  int fresh = 0;
  for (int k = 1; k <= m.NetCount; ++k) {
    if (m.NetList[k].Inst == 0) continue;
    for (int node : {m.NetList[k].Node1, m.NetList[k].Node2})
      if (!mainNodes.count(node)) ++fresh;
  }
  // The inner points (2,1) (twice), (1,3) and (5,3).
  EXPECT_EQ(fresh, 4);
  // Terminal 2 (row i+1 pin 1) and terminal 4 (row i+1 pin 2) reach the continuation nodes.
  bool t2 = false, t4 = false;
  for (int k = 1; k <= m.NetCount; ++k) {
    // Node2 is enough, because the resistors that end at terminals 2 and 4 were drawn with the
    // terminal as their second pin.
    t2 = t2 || m.NetList[k].Node2 == m.Elements[contRow].Node1;
    t4 = t4 || m.NetList[k].Node2 == m.Elements[contRow].Node2;
  }
  EXPECT_TRUE(t2);
  EXPECT_TRUE(t4);
}

TEST(CtoC2, ReturnsToTheMainCircuitFirst) {
  Model m;
  CircuitBuilder b(m);
  VoltageDivider(b);
  b.DefineSubcircuit(1, 1);
  b.InPart(1).R(b.H(1, 1), "5k");
  b.InPart(1).WireRun(2, 1, 5, 1);
  // The analysis starts while subcircuit 1 is still being edited.
  m.CurrentSub = 1;
  m.SubEditMode = 1;  // a new subcircuit: an instance is placed on return
  ReNumber(m, 0);
  CtoC2(m);
  EXPECT_EQ(m.CurrentSub, 0);
  EXPECT_EQ(m.SubEditMode, 0);
  // The divider's five rows plus the instance that was placed on return.
  ASSERT_EQ(m.PartEnd[1], 6);
  EXPECT_EQ(m.Elements[6].Kind, 26);
  EXPECT_EQ(m.ElementText[6], "NewSub");
  EXPECT_EQ(m.Elements[6].Loc, 33);
  // Three divider components and the 5k from the subcircuit; its wire adds no row.
  EXPECT_EQ(m.NetCount, 4);  // the divider and the new instance's resistor
  EXPECT_EQ(m.NetList[4].Inst, 1);
  EXPECT_EQ(m.SelectedRow, 0);
}

TEST(CtoC2, NinetyFirstRowIsRefusedWithStatus2) {
  Model m;
  CircuitBuilder b(m);
  // 7 rows of 13 resistors make 91 elements, one more than the netlist takes. The drawing itself
  // may be that large, so ReNumber still ends with status 0.
  for (int r = 1; r <= 7; ++r)
    for (int c = 1; c <= 13; ++c) b.R(b.H(c, r), "1k");
  ASSERT_EQ(m.PartEnd[1], 91);
  ReNumber(m, 0);
  ASSERT_EQ(m.StatusCode, 0);
  CtoC2(m);
  EXPECT_EQ(m.StatusCode, 2);
  // The rows before the refused one stay in the table, and the count does not go past its end.
  EXPECT_EQ(m.NetCount, 90);
}

TEST(ReNumber, EarlierStatusStopsAfterTheMerge) {
  Model m;
  CircuitBuilder b(m);
  VoltageDivider(b);
  b.Text(b.H(5, 5), "x");
  // With a status set, the pins still get numbers, but the ground mapping and the removal of short
  // texts do not happen.
  m.StatusCode = 5;
  ReNumber(m, 0);
  EXPECT_EQ(m.PartEnd[1], 6);         // nothing deleted
  EXPECT_EQ(m.Elements[1].Node1, 1);  // identities: (1,1) is the first point met
  EXPECT_EQ(m.Elements[1].Node2, 2);  // (1,2) not yet mapped to ground
}

// Holds the input, the number Strip returns, and what the input itself becomes, since Strip also
// removes its leading spaces.
struct StripCase {
  const char* text;
  const char* result;
  const char* trimmed;
};

class StripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTest, LeadingEngineeringNumber) {
  // A copy is needed because Strip changes its argument.
  std::string t = GetParam().text;
  EXPECT_EQ(Strip(t), GetParam().result);
  EXPECT_EQ(t, GetParam().trimmed);
}

// The number ends at the first character that cannot belong to it, while spaces are kept: "10k
// Ohm" stops at the "O" and gives "10k ". A leading minus is not accepted, so "-5" gives nothing,
// but the one in ".5e-3x" belongs to the exponent and stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, StripTest,
    ::testing::Values(StripCase{"10k Ohm", "10k ", "10k Ohm"}, StripCase{"2.2u", "2.2u", "2.2u"},
                      StripCase{"-5", "", "-5"}, StripCase{"   4k7 load", "4k7 ", "4k7 load"},
                      StripCase{".5e-3x", ".5e-3", ".5e-3x"}, StripCase{"", "", ""},
                      StripCase{"  ", "", ""}, StripCase{"1 M", "1 M", "1 M"}));

}  // namespace
}  // namespace cirvo
