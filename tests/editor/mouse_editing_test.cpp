/*
 * Feeds mouse and key events in canvas coordinates to the main window and checks the element
 * table, the selection box and the current tool afterwards. A press selects the element on the
 * nearest edge or places the tool's kind there; moves then drag that element, lay wires or move
 * the box, and the release ends it. Drags need a press first, and a full redraw blocks them until
 * the next press. Rows count from 1 in the order of insertion, so Elements[1] is the first element
 * a test put in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/editor_fixture.h"

namespace cirvo::test {
namespace {

struct ToolCase {
  int tool;
  int shift;
  int kind;  // the kind placed on an empty edge, 0 = nothing
};

class PlaceTest : public EditorTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(PlaceTest, APressOnAnEmptyEdgePlacesTheToolsKind) {
  const ToolCase& c = GetParam();
  Tool(c.tool);
  ASSERT_EQ(w->CurrentTool, c.tool);
  // A horizontal edge L has its centre at x = 600 * (L mod 16), y = 600 * (L / 16); a vertical
  // one, written -L, lies 300 further on both ways. So 34 = 2 * 16 + 2 is at (1200, 1200) and -35
  // at (2100, 1500). The press is slightly off the centre on purpose of the case: it need not be
  // exact.
  Click(1210, 1190, c.shift);  // locator 34
  if (c.kind == 0) {
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(m.SelectedRow, 0);
  } else {
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(m.Elements[1].Kind, c.kind);
    EXPECT_EQ(m.Elements[1].Loc, 34);
    EXPECT_EQ(m.SelectedRow, 1);
    EXPECT_TRUE(m.Unsaved);
    EXPECT_TRUE(m.NeedsAnalysis);
  }
  // Element tools stay current; the eraser on an empty edge and the probe go back to the arrow.
  const int toolAfter = (c.tool >= 11) ? 0 : c.tool;
  EXPECT_EQ(w->CurrentTool, toolAfter);
}

// Two shift states times 13 tools make 26 cases. Tools 1 to 10 place the kind of their own number,
// and 0, 11 and 12 place nothing; Shift changes the outcome for tools 0 and 1 only.
std::vector<ToolCase> AllTools() {
  std::vector<ToolCase> cases;
  for (int shift : {0, 1})
    for (int t = 0; t <= 12; ++t) {
      int kind = (t >= 1 && t <= 10) ? t : 0;
      if (shift && t == 0) kind = kText;
      if (shift && t == 1) kind = kLabelLink;
      cases.push_back({t, shift, kind});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, PlaceTest, ::testing::ValuesIn(AllTools()));

TEST_F(EditorTest, ResistorToolPlacesAndShowsTheInformationLineWithTheTextBoxReady) {
  Place(2, 34);
  EXPECT_EQ(w->Label1.Caption, "R ( 1 -   2 )   R1");
  EXPECT_TRUE(w->Text2.Enabled);
  EXPECT_TRUE(w->Text2.FocusRequested);
  EXPECT_EQ(w->Text2.Text, "");
  // A second press on the same edge only selects it.
  Click(1210, 1190);
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(m.SelectedRow, 1);
}

TEST_F(EditorTest, ShiftWithTheArrowPlacesATextWithItsPrompt) {
  Tool(0);
  Click(1210, 1190, kShiftMask);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(m.Elements[1].Kind, kText);
  EXPECT_EQ(w->Label1.Caption, "Enter text : ");
  EXPECT_TRUE(host.MessageBoxes.empty());
}

TEST_F(EditorTest, ShiftWithTheWireToolPlacesALabelLinkAndOpensNothingElse) {
  Tool(1);
  Click(1210, 1190, kShiftMask);
  EXPECT_EQ(m.Elements[1].Kind, kLabelLink);
  EXPECT_EQ(w->Label1.Caption, "Link to label : ");
  EXPECT_TRUE(host.MessageBoxes.empty());
  EXPECT_TRUE(view.Calls.empty());
}

TEST_F(EditorTest, CtrlOnAnElementOpensItsProperties) {
  InsertElement(m, 0, 34, kResistor, 0, "4k7");
  // With an element tool current, the unchanged row count shows that Ctrl opens the properties
  // without placing anything.
  Tool(3);
  Click(1210, 1190, kCtrlMask);
  EXPECT_EQ(Rows(), 1);
  ASSERT_EQ(host.MessageBoxes.size(), 1u);
  EXPECT_EQ(host.MessageBoxes[0].Title, "Component Properties");
  EXPECT_EQ(host.MessageBoxes[0].Text, "Resistor , R = 4k7 Ohm  \r\n");
}

TEST_F(EditorTest, RightButtonPlacesACapacitorAndShowsThePopupForIt) {
  Tool(3);
  w->CircuitMouseDown(kRightButton, 0, 1210, 1190);
  w->CircuitMouseUp(kRightButton, 0, 1210, 1190);
  EXPECT_EQ(m.Elements[1].Kind, kCapacitor);
  ASSERT_EQ(view.Calls.size(), 1u);
  EXPECT_EQ(view.Calls[0], "ShowPopupMenu");
  EXPECT_TRUE(w->mnuPop[1].Enabled);
  EXPECT_FALSE(w->mnuPop[3].Enabled);
  // Unlike a left press, which keeps an element tool current, the right button ends at the arrow.
  EXPECT_EQ(w->CurrentTool, 0);
}

TEST_F(EditorTest, DraggingMovesEdgeByEdgeAndStopsAtTakenEdges) {
  Place(2, 34);
  Place(1, 36);  // a wire two columns on
  Tool(0);
  w->CircuitMouseDown(kLeftButton, 0, 1200, 1200);
  ASSERT_EQ(m.SelectedRow, 1);
  const int before = circuit.Count(RecordingSurface::OpKind::PaintPicture);
  w->CircuitMouseMove(kLeftButton, 0, 1800, 1200);  // 35: free
  EXPECT_EQ(m.Elements[1].Loc, 35);
  // Erased and drawn again.
  EXPECT_EQ(circuit.Count(RecordingSurface::OpKind::PaintPicture), before + 2);
  w->CircuitMouseMove(kLeftButton, 0, 2400, 1200);  // 36: the wire
  EXPECT_EQ(m.Elements[1].Loc, 35);
  w->CircuitMouseMove(kLeftButton, 0, 2100, 1500);  // -20 (vertical): free
  EXPECT_EQ(m.Elements[1].Loc, -35);
  w->CircuitMouseUp(kLeftButton, 0, 2100, 1500);
  EXPECT_EQ(m.Elements[1].Kind, kResistor);
}

TEST_F(EditorTest, DraggingTwiceOverTheCanvasLeavesOnlyTheElementAtItsNewPlace) {
  // Node dots are switched on so that a dot wiped out by erasing the dragged element would show up
  // as differing pixels.
  m.Prefs[0] = 1;
  w->RefreshCircuit();
  Place(2, 34);
  Tool(0);
  w->CircuitMouseDown(kLeftButton, 0, 1200, 1200);
  w->CircuitMouseMove(kLeftButton, 0, 3000, 1800);
  w->CircuitMouseUp(kLeftButton, 0, 3000, 1800);
  const Bitmap dragged = circuit.Snapshot();
  w->RefreshCircuit();
  const Bitmap redrawn = circuit.Snapshot();
  int differ = 0;
  for (size_t i = 0; i < redrawn.Pixels.size(); ++i)
    if (redrawn.Pixels[i] != dragged.Pixels[i]) {
      // Names only the first five pixels, as column and row, while the count goes on for all of
      // them.
      if (differ < 5) ADD_FAILURE() << "pixel " << i % redrawn.Width << "," << i / redrawn.Width;
      ++differ;
    }
  EXPECT_EQ(differ, 0);
}

TEST_F(EditorTest, MovesAreIgnoredRightAfterARedraw) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  w->RefreshCircuit();
  m.SelectedRow = 1;
  // The drag state is set by hand because a real press would end the block that this test is
  // about.
  w->CanvasMouseDown = true;
  w->CircuitMouseMove(kLeftButton, 0, 1800, 1200);
  EXPECT_EQ(m.Elements[1].Loc, 34);
}

struct InstanceDragCase {
  int size;
  int start;
  float x, y;  // where the mouse goes
  int loc;     // where the instance ends up
};

class InstanceDragTest : public EditorTest,
                         public ::testing::WithParamInterface<InstanceDragCase> {};

TEST_P(InstanceDragTest, StaysOnItsKindOfEdge) {
  const InstanceDragCase& c = GetParam();
  // The size must be known before the insert, which lays one row per edge: two for size 2 and
  // three for size 3.
  m.SubSize[1] = m.SubSizeSaved[1] = static_cast<int16_t>(c.size);
  const int r = InsertElement(m, 0, c.start, 26, 0, "X");
  w->RefreshCircuit();
  Click(6000, 3000);  // clears the redraw's hold on drags
  float x, y;
  FrmMain::ElementCentre(c.start, x, y);
  w->CircuitMouseDown(kLeftButton, 0, x, y);
  ASSERT_EQ(m.SelectedRow, r);
  w->CircuitMouseMove(kLeftButton, 0, c.x, c.y);
  EXPECT_EQ(m.Elements[r].Loc, c.loc);
  if (c.size == 2) {
    // The second edge of a 4-pin instance is the next column: with the first at -52 it is at -53.
    EXPECT_EQ(m.Elements[r + 1].Loc, c.loc - 1);
  }
  if (c.size == 3) {
    // The outer edges lie one grid row, or 16 locators, above and below the middle one: at 69 they
    // are 53 and 85.
    EXPECT_EQ(m.Elements[r + 1].Loc, c.loc - 16);
    EXPECT_EQ(m.Elements[r + 2].Loc, c.loc + 16);
  }
}

// In the refused cases the mouse is on a real edge of the wrong direction: (2400, 1800) is the
// horizontal 52 and (2700, 2100) the vertical -52, so the instance stays where it started.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceDragTest,
    ::testing::Values(InstanceDragCase{1, 34, 2100, 1500, -35},   // 2-pin: anywhere
                      InstanceDragCase{2, -34, 2400, 1800, -34},  // 4-pin: not horizontal
                      InstanceDragCase{2, -34, 2700, 2100, -52},  // 4-pin: vertical is fine
                      InstanceDragCase{3, 52, 2700, 2100, 52},    // 6-pin: not vertical
                      InstanceDragCase{3, 52, 3000, 2400, 69}));  // 6-pin: horizontal is fine

TEST_F(EditorTest, EraserDeletesAndOnAnEmptyEdgeGoesBackToTheArrow) {
  Place(2, 34);
  Tool(11);
  Click(1200, 1200);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(m.SelectedRow, 0);
  EXPECT_EQ(w->Label1.Caption, "Gone !  ");
  EXPECT_EQ(w->CurrentTool, 11);
  Click(1200, 1200);
  EXPECT_EQ(w->CurrentTool, 0);
}

TEST_F(EditorTest, ProbeToolNumbersAndUnnumbers) {
  Place(2, 34);
  Tool(12);
  Click(1200, 1200, kShiftMask);
  EXPECT_EQ(m.Elements[1].Label, 1);
  EXPECT_EQ(m.ProbeKind[1], 3);
  EXPECT_EQ(w->CurrentTool, 0);
  // The tool has to be chosen again, since one use of the probe returns to the arrow. A plain
  // click on a numbered element takes the number away.
  Tool(12);
  Click(1200, 1200);
  EXPECT_EQ(m.Elements[1].Label, 0);
  EXPECT_EQ(m.ProbeKind[1], 0);
  EXPECT_EQ(w->Label1.Caption, "Probe  1 removed");
}

TEST_F(EditorTest, BandSnapsDependOnTheDirectionItWasDrawn) {
  // The x values go to the nearest multiple of 600 and the y values to the nearest 300 + 600 * n.
  // The start gets 1 added and the end 1 taken off: 1000 gives 1201 and 2000 gives 1799.
  Band(1000, 1000, 2000, 1800);
  EXPECT_EQ(w->SelectState, 2);
  EXPECT_FLOAT_EQ(w->BoxX1, 601 + 600);
  EXPECT_FLOAT_EQ(w->BoxX2, 1799);
  EXPECT_FLOAT_EQ(w->BoxY1, 901);
  EXPECT_FLOAT_EQ(w->BoxY2, 2099);
  EXPECT_EQ(w->MousePointer, MousePointerShape::Default);

  // A press outside the box drops it.
  w->CircuitMouseDown(kLeftButton, 0, 6000, 3000);
  w->CircuitMouseUp(kLeftButton, 0, 6000, 3000);
  EXPECT_EQ(w->SelectState, 0);

  // Drawn backwards, the start is the larger corner, so the box ends up just outside the grid
  // lines, 1199 to 1801, and takes in centres lying on them. The y of 1800 is halfway and goes to
  // 1501 as a start, but to 2099 as an end above.
  Band(2000, 1800, 1000, 1000);
  EXPECT_FLOAT_EQ(w->BoxX1, 1801);
  EXPECT_FLOAT_EQ(w->BoxX2, 1199);
  EXPECT_FLOAT_EQ(w->BoxY1, 1501);
  EXPECT_FLOAT_EQ(w->BoxY2, 899);
  EXPECT_TRUE(w->InBox(1500, 1200));  // puts the corners in order first
  EXPECT_FLOAT_EQ(w->BoxX1, 1199);
  EXPECT_FLOAT_EQ(w->BoxY2, 1501);
}

TEST_F(EditorTest, BoxDragMovesHorizontalAndVerticalElementsKeepingOrientation) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  InsertElement(m, 0, -18, kCapacitor, 0, "1u");
  InsertElement(m, 0, 40, kInductor, 0, "1m");  // outside
  w->RefreshCircuit();
  Band(700, 500, 1700, 1300);
  ASSERT_FLOAT_EQ(w->BoxX1, 601);
  ASSERT_FLOAT_EQ(w->BoxY1, 301);
  ASSERT_FLOAT_EQ(w->BoxX2, 1799);
  ASSERT_FLOAT_EQ(w->BoxY2, 1499);
  m.Unsaved = false;
  // The last two values are the distance: 1200 right is two columns and 600 down is one row, so a
  // locator grows by 2 + 16 = 18. Thus 34 becomes 52, and -18 becomes -36 with its sign kept.
  DragBox(1000, 1000, 1200, 600);
  EXPECT_EQ(m.Elements[1].Loc, 52);
  EXPECT_EQ(m.Elements[2].Loc, -36);
  EXPECT_EQ(m.Elements[3].Loc, 40);
  EXPECT_TRUE(m.Unsaved);
  EXPECT_EQ(w->SelectState, 2);
  EXPECT_FLOAT_EQ(w->BoxX1, 1801);
  EXPECT_FLOAT_EQ(w->BoxY1, 901);
}

TEST_F(EditorTest, BoxDraggedOntoAnotherElementJumpsBack) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  InsertElement(m, 0, -18, kCapacitor, 0, "1u");
  // The elements would land on 52 and -36, both free. The wire at (2100, 1500) is merely inside
  // the area of the moved box, and that is enough to send everything back.
  InsertElement(m, 0, -35, kWire, 0, "");  // lies where the box would go
  w->RefreshCircuit();
  Band(700, 500, 1700, 1300);
  m.Unsaved = false;
  DragBox(1000, 1000, 1200, 600);
  EXPECT_EQ(m.Elements[1].Loc, 34);
  EXPECT_EQ(m.Elements[2].Loc, -18);
  EXPECT_FALSE(m.Unsaved);
  EXPECT_FLOAT_EQ(w->BoxX1, 601);
  EXPECT_FLOAT_EQ(w->BoxY1, 301);
  EXPECT_FLOAT_EQ(w->BoxX2, 1799);
  EXPECT_FLOAT_EQ(w->BoxY2, 1499);
}

TEST_F(EditorTest, BoxDragStopsAtTheCanvasBorder) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  Band(700, 500, 1700, 1300);
  w->CircuitMouseDown(kLeftButton, 0, 1000, 1000);
  w->CircuitMouseMove(kLeftButton, 0, -2000, 1000);  // would leave the canvas on the left
  EXPECT_FLOAT_EQ(w->BoxX1, 601);
  // The reference point follows the mouse even when a move is refused. From -2000 to -1400 is 600
  // to the right, so the edge goes from 601 to 1201.
  w->CircuitMouseMove(kLeftButton, 0, -1400, 1000);  // from the refused place: 600 right
  EXPECT_FLOAT_EQ(w->BoxX1, 1201);
}

TEST_F(EditorTest, DeleteKeyRemovesTheBoxContentsAsOneUndoBatch) {
  for (int loc : {34, 35, -18, -19, 50}) InsertElement(m, 0, loc, kResistor, 0, "r");
  InsertElement(m, 0, 40, kCapacitor, 0, "outside");
  w->RefreshCircuit();
  // The box becomes 601 to 2399 by 301 to 2099, which holds the centres of the five resistors; the
  // capacitor at (4800, 1200) is outside.
  Band(700, 500, 2300, 1900);
  w->CircuitKeyDown(kKeyDelete);
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(m.ElementText[1], "outside");
  EXPECT_EQ(w->SelectState, 0);
  // One more than the five deleted rows. A single Undo below brings all five back.
  EXPECT_EQ(w->UndoCount, 6);
  EXPECT_TRUE(host.MessageBoxes.empty());
  w->MnuEditClick(0);
  EXPECT_EQ(Rows(), 6);
  EXPECT_EQ(w->Label1.Caption, "Back again");
}

TEST_F(EditorTest, KeysOtherThanDeleteOrWithoutABoxDoNothing) {
  InsertElement(m, 0, 34, kResistor, 0, "r");
  w->CircuitKeyDown(kKeyDelete);
  EXPECT_EQ(Rows(), 1);
  Band(700, 500, 1700, 1300);
  w->CircuitKeyDown('A');
  EXPECT_EQ(Rows(), 1);
  w->CircuitKeyDown(kKeyBack);
  EXPECT_EQ(Rows(), 0);
}

// The deletion spends a step on every row of the part, also on those outside the box. With 199
// rows it finishes, with 200 it reports the error and leaves the rows in place.
TEST_F(EditorTest, BoxDeleteOfAFullPartReachesTheStepLimit) {
  for (int i = 0; i < 199; ++i) InsertElement(m, 0, 100, kWire, 0, "");
  Band(700, 500, 1700, 1300);  // holds none of them
  w->CircuitKeyDown(kKeyDelete);
  EXPECT_TRUE(host.MessageBoxes.empty()) << "199 rows take 199 steps";

  InsertElement(m, 0, 100, kWire, 0, "");
  Band(700, 500, 1700, 1300);
  w->CircuitKeyDown(kKeyDelete);
  ASSERT_EQ(host.MessageBoxes.size(), 1u);
  EXPECT_EQ(host.MessageBoxes[0].Text, "Error in removing subcircuit");
  EXPECT_EQ(Rows(), 200);
}

TEST_F(EditorTest, TheMiddleEdgeOfASixPinInstanceTakesTheWholeInstance) {
  m.SubSize[3] = m.SubSizeSaved[3] = 3;
  InsertElement(m, 0, 53, 28, 0, "X");  // edges 37, 53, 69
  w->RefreshCircuit();
  // The upper edge has its centre at (3000, 1200). Holding only that one must not tear the
  // instance apart, so all three rows stay.
  Band(2500, 1100, 3500, 1300);  // the upper edge only
  w->CircuitKeyDown(kKeyDelete);
  EXPECT_EQ(Rows(), 3);
  Band(2500, 1700, 3500, 1900);  // the middle edge
  w->CircuitKeyDown(kKeyDelete);
  EXPECT_EQ(Rows(), 0);
  // With the instance gone its subcircuit is given up too, and size 0 marks the slot as empty.
  EXPECT_EQ(m.SubSize[3], 0);
}

TEST_F(EditorTest, ASixPinInstanceMovesWithItsMiddleEdge) {
  m.SubSize[3] = m.SubSizeSaved[3] = 3;
  InsertElement(m, 0, 53, 28, 0, "X");
  w->RefreshCircuit();
  Band(2500, 1700, 3500, 1900);
  DragBox(3000, 1800, 600, 0);
  // The rows keep their order through the move: the middle edge first, then the upper one at -16
  // and the lower one at +16.
  EXPECT_EQ(m.Elements[1].Loc, 54);
  EXPECT_EQ(m.Elements[2].Loc, 38);
  EXPECT_EQ(m.Elements[3].Loc, 70);
}

TEST_F(EditorTest, AClickClearsAStatusMessageThatWasShown) {
  m.StatusCode = 12;
  m.StatusDetail = "FOO";
  // The timer is what puts a pending status on the information line, so it has to run before the
  // click can clear it.
  w->Timer1Timer();
  EXPECT_EQ(w->Label1.Caption, "Unknown generator FOO");
  Click(6000, 3000);
  EXPECT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.StatusDetail, "");
  EXPECT_FALSE(w->StatusShown);
}

TEST_F(EditorTest, APressHidesTheListing) {
  w->MnuCircuitClick(6);
  EXPECT_TRUE(w->LstBox.Visible);
  Click(6000, 3000);
  EXPECT_FALSE(w->LstBox.Visible);
}

// A press of the wire tool on a free edge and a drag along the grid lines lay a wire on every
// edge passed, also when one move jumps several edges; a taken edge keeps its element, and the
// press on an element still selects it for the usual drag.
TEST_F(EditorTest, DraggingTheWireToolLaysAWireOnEveryEdgePassed) {
  Place(2, 37);  // a resistor in the way
  Tool(1);
  w->CircuitMouseDown(kLeftButton, 0, 1200, 1200);  // 34
  w->CircuitMouseMove(kLeftButton, 0, 1800, 1200);  // 35
  w->CircuitMouseMove(kLeftButton, 0, 3600, 1200);  // past 36, 37 (taken) to 38 in one move
  w->CircuitMouseMove(kLeftButton, 0, 3900, 1500);  // down the vertical line: -38
  w->CircuitMouseMove(kLeftButton, 0, 3900, 2100);  // through the node at y 1800 to -54
  w->CircuitMouseUp(kLeftButton, 0, 3900, 2100);
  std::vector<int> wires;
  for (int r = 1; r <= m.PartEnd[1]; ++r)
    if (m.Elements[r].Kind == kWire) wires.push_back(m.Elements[r].Loc);
  std::sort(wires.begin(), wires.end());
  // Vertical edges have negative locators and sort to the front. Locator 37 is absent because the
  // resistor kept it.
  EXPECT_EQ(wires, (std::vector<int>{-54, -38, 34, 35, 36, 38}));
  EXPECT_EQ(m.Elements[1].Kind, kResistor);
  EXPECT_EQ(m.Elements[1].Loc, 37);

  // A move after the release lays nothing.
  const int rows = m.PartEnd[1];
  // This point is the centre of the free edge 66, so a wire laid by mistake would change the row
  // count.
  w->CircuitMouseMove(kLeftButton, 0, 1200, 2400);
  EXPECT_EQ(m.PartEnd[1], rows);

  // The wire tool pressed on the resistor selects it, and the drag moves it as before.
  w->CircuitMouseDown(kLeftButton, 0, 3000, 1200);
  ASSERT_EQ(m.SelectedRow, 1);
  w->CircuitMouseMove(kLeftButton, 0, 3000, 2400);
  w->CircuitMouseUp(kLeftButton, 0, 3000, 2400);
  EXPECT_EQ(m.PartEnd[1], rows);
  EXPECT_NE(m.Elements[1].Loc, 37);
}

}  // namespace
}  // namespace cirvo::test
