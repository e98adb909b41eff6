/*
 * Checks the arithmetic that ties canvas positions in twips to the places of elements, and the
 * layout that follows a window's size. Locate turns a click into a locator, FindXY and
 * ElementCentre turn a locator back into positions, and What looks up the row of the element
 * stored there. A locator's size is 16 times the row plus the column, and its sign gives the
 * direction, negative for vertical: 34 is row 2, column 2, horizontal. The subcircuit being
 * edited, held in the model, changes the limits and the rows that are found.
 */
#include <gtest/gtest.h>

#include "editor/editor_fixture.h"

namespace cirvo::test {
namespace {

struct LocateCase {
  const char* what;
  int sub;  // 0 main circuit, else the size code of subcircuit 1 being edited
  float x, y;
  int loc;
};

// EditorTest is already a test fixture, so the parameters come in through WithParamInterface.
// TestWithParam would add a second Test base.
class LocateTest : public EditorTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateTest, GivesTheLocatorOfTheNearestEdge) {
  const LocateCase& c = GetParam();
  // Locate takes its limits from the part being edited, so the size code and CurrentSub must be
  // set before the call.
  if (c.sub > 0) {
    m.SubSize[1] = static_cast<int16_t>(c.sub);
    m.CurrentSub = 1;
  }
  EXPECT_EQ(w->Locate(c.x, c.y), c.loc) << c.what;
}

// Nodes lie 600 twips apart, from x = 300 and y = 600. The click (1210, 1190) is next to (1200,
// 1200), the centre of horizontal edge 34. The point (900, 600) is itself a node, equally far from
// the edges that meet there, so rounding decides. Clicks outside the grid are held to its border:
// row 6, column 2 gives 6 * 16 + 2 = 98.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateTest,
    ::testing::Values(
        LocateCase{"horizontal edge", 0, 1210, 1190, 34},
        LocateCase{"vertical edge", 0, 1500, 900, -18},
        LocateCase{"halves round to even in the rotated axes", 0, 900, 600, 17},
        LocateCase{"left of the first node column: column 0, vertical", 0, 100, 1200, -32},
        LocateCase{"above the first node row: row 1", 0, 1200, 100, 18},
        LocateCase{"far right: column 15", 0, 20000, 1200, -47},
        LocateCase{"far below: held to row 6 of a 3900 twips canvas", 0, 1200, 9000, 98},
        LocateCase{"2-pin subcircuit: far right is column 4", 1, 20000, 600, -20},
        LocateCase{"2-pin subcircuit: rows stop at 3", 1, 1200, 9000, 50},
        LocateCase{"6-pin subcircuit: rows stop at 5", 3, 1200, 9000, 82}));

// The usable height is 60 twips less than the canvas. With 600 twips to a row, 3840 has room for
// six.
TEST_F(EditorTest, UsableHeightOfTheDesignWindowHoldsClicksToSixRows) {
  EXPECT_FLOAT_EQ(w->UsableHeight, 3840);
  EXPECT_FLOAT_EQ(w->CircuitHeight, 3900);
}

// textX and textY are where the next print on the canvas would start. FindXY leaves them in the
// surface's CurrentX and CurrentY, apart from the corner it returns through x and y.
struct FindXYCase {
  int loc, ding, subSize;
  float x, y, textX, textY;
};

class FindXYTest : public EditorTest, public ::testing::WithParamInterface<FindXYCase> {};

TEST_P(FindXYTest, CellCornerAndTextPosition) {
  const FindXYCase& c = GetParam();
  m.SubSize[1] = static_cast<int16_t>(c.subSize);
  float x = 0, y = 0;
  w->FindXY(c.loc, c.ding, x, y);
  EXPECT_FLOAT_EQ(x, c.x);
  EXPECT_FLOAT_EQ(y, c.y);
  EXPECT_DOUBLE_EQ(circuit.CurrentX, c.textX);
  EXPECT_DOUBLE_EQ(circuit.CurrentY, c.textY);
}

// Locator -18 has its corner at x = 1200 for most kinds here, 300 to the left of the edge. Kind 26
// gets 1500, the edge itself. The text place depends on the kind as well as on the direction.
INSTANTIATE_TEST_SUITE_P(Cases, FindXYTest,
                         ::testing::Values(FindXYCase{-18, 2, 0, 1200, 600, 1615, 810},
                                           FindXYCase{34, 2, 0, 900, 900, 1075, 930},
                                           FindXYCase{-18, 6, 0, 1200, 600, 1665, 780},
                                           FindXYCase{34, 9, 0, 900, 900, 1095, 900},
                                           FindXYCase{34, 11, 0, 900, 900, 1060, 930},
                                           FindXYCase{-18, 11, 0, 1200, 600, 1360, 810},
                                           FindXYCase{34, 12, 0, 900, 900, 990, 1080},
                                           FindXYCase{-18, 26, 2, 1500, 600, 1545, 1155},
                                           FindXYCase{34, 26, 1, 900, 900, 945, 900}));

// One column is 600 twips: x goes from 900 to 1500, and y stays.
TEST_F(EditorTest, DirectPrintShiftsTheCellOneColumnRight) {
  w->DirectPrint = true;
  float x, y;
  w->FindXY(34, 2, x, y);
  EXPECT_FLOAT_EQ(x, 1500);
  EXPECT_FLOAT_EQ(y, 900);
}

TEST_F(EditorTest, WhatFindsTheLastRowWithTheLocatorInThePartBeingEdited) {
  // Rows are numbered from 1 in order of insertion, across the main circuit and the subcircuits
  // together. Locator 34 is in rows 1 and 3, and the later one is found. Zero means that no row of
  // the part being edited has the locator.
  InsertElement(m, 0, 34, kResistor, 0, "a");
  InsertElement(m, 0, 35, kResistor, 0, "b");
  InsertElement(m, 0, 34, kCapacitor, 0, "c");
  InsertElement(m, 1, 36, kResistor, 0, "in sub");
  EXPECT_EQ(w->What(34), 3);
  EXPECT_EQ(w->What(35), 2);
  EXPECT_EQ(w->What(50), 0);
  EXPECT_EQ(w->What(36), 0);  // only in subcircuit 1
  m.CurrentSub = 1;
  EXPECT_EQ(w->What(36), 4);
  EXPECT_EQ(w->What(34), 0);
}

// An instance with size code 3 takes three rows in the element list. The first has its own locator
// 37 (row 2, column 5), the next two 21 and 53, one grid row above and one below in the same
// column. OwnerKind leads from a continuation row back to the instance's kind.
TEST_F(EditorTest, WhatFindsTheContinuationRowOfAnInstance) {
  m.SubSize[3] = 3;
  const int r = InsertElement(m, 0, 37, 28, 0, "X");
  EXPECT_EQ(w->What(21), r + 1);
  EXPECT_EQ(w->What(53), r + 2);
  EXPECT_EQ(OwnerKind(m, w->What(53)), 28);
}

TEST_F(EditorTest, ElementCentreOfBothOrientations) {
  float x, y;
  FrmMain::ElementCentre(34, x, y);
  EXPECT_FLOAT_EQ(x, 1200);
  EXPECT_FLOAT_EQ(y, 1200);
  FrmMain::ElementCentre(-18, x, y);
  EXPECT_FLOAT_EQ(x, 1500);
  EXPECT_FLOAT_EQ(y, 900);
}

TEST_F(EditorTest, ResizeLaysOutTheControlsAndRedraws) {
  // Drawing done before this point must not count, as the test expects exactly one Cls from the
  // resize.
  circuit.ClearOps();
  w->FormResize(9000, 6000);
  // The sizes are the window's less a fixed margin: 6000 - 1500 = 4500 for the height and 9000 -
  // 1080 = 7920 for the width.
  EXPECT_DOUBLE_EQ(w->CircuitHeight, 4500);
  EXPECT_DOUBLE_EQ(w->CircuitWidth, 7920);
  EXPECT_DOUBLE_EQ(w->Text2.Pos.Top, 4785);
  EXPECT_DOUBLE_EQ(w->Label1.Pos.Top, 4800);
  EXPECT_DOUBLE_EQ(w->HoekjeTop, 5115);
  EXPECT_DOUBLE_EQ(w->LstBox.Height, 4400);
  EXPECT_DOUBLE_EQ(w->HoekjeLeft, 8610);
  EXPECT_DOUBLE_EQ(w->Line1X2, 8700);
  EXPECT_DOUBLE_EQ(w->Text2.Pos.Width, 3000);
  EXPECT_EQ(circuit.Count(RecordingSurface::OpKind::Cls), 1);
  EXPECT_FLOAT_EQ(w->UsableHeight, 4440);
}

TEST_F(EditorTest, ALowWindowChangesNothingAndAWideOneStopsAt9920) {
  circuit.ClearOps();
  w->FormResize(9000, 1800);
  // These are still the values of a window 5400 high: 5400 - 1500 = 3900.
  EXPECT_DOUBLE_EQ(w->CircuitHeight, 3900);
  EXPECT_DOUBLE_EQ(w->Text2.Pos.Top, 5400 - 1215);
  EXPECT_EQ(circuit.Count(RecordingSurface::OpKind::Cls), 0);

  // 20000 - 1080 would be 18920, so the limit of 9920 applies.
  w->FormResize(20000, 5400);
  EXPECT_DOUBLE_EQ(w->CircuitWidth, 9920);
  EXPECT_DOUBLE_EQ(w->Text2.Pos.Width, 4000);
  EXPECT_FLOAT_EQ(w->UsableWidth, 9600);

  // Too narrow: the heights follow, nothing is redrawn.
  circuit.ClearOps();
  w->FormResize(1000, 6000);
  EXPECT_DOUBLE_EQ(w->CircuitHeight, 4500);
  // The width is the one left by the resize to 20000 above, so the order of the three resizes
  // matters.
  EXPECT_DOUBLE_EQ(w->CircuitWidth, 9920);
  EXPECT_EQ(circuit.Count(RecordingSurface::OpKind::Cls), 0);
}

// While a subcircuit is edited, the canvas size comes from its size code. For the main circuit,
// the same resize would give 7920 by 5500.
TEST_F(EditorTest, ResizeLeavesTheSubcircuitCanvasAlone) {
  w->NewSubSizeClick(1);
  ASSERT_EQ(m.CurrentSub, 1);
  EXPECT_DOUBLE_EQ(w->CircuitWidth, 3225);
  EXPECT_DOUBLE_EQ(w->CircuitHeight, 600 * 2 + 1495);
  w->FormResize(9000, 7000);
  EXPECT_DOUBLE_EQ(w->CircuitWidth, 3225);
  EXPECT_DOUBLE_EQ(w->CircuitHeight, 600 * 2 + 1495);
}

// The argument is the number of twips in a pixel. A cell is to be 75 twips but must be whole
// pixels: 75 / 15 = 5 exactly, while at 12 it becomes 6 pixels, or 72 twips. The whole picture is
// 41 cells wide, 41 * 75 = 3075.
TEST_F(EditorTest, SymbolEditorScaleFromTheScreenScale) {
  w->SizeSymbolEditor(15);
  EXPECT_EQ(w->CellPixels, 5);
  EXPECT_EQ(w->CellTwips, 75);
  EXPECT_EQ(w->EditorTwips, 3075);
  EXPECT_DOUBLE_EQ(w->BigSize, (41 * 5 + 4) * 15);
  w->SizeSymbolEditor(12);
  EXPECT_EQ(w->CellPixels, 6);  // 6.25 rounds to 6
  EXPECT_EQ(w->CellTwips, 72);
}

}  // namespace
}  // namespace cirvo::test
