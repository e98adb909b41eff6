// The View menu's zoom in the core: the steps, Fit against the room a window offers, the canvas
// size at a zoom (100 % is the resize rules exactly), and what a zoom keeps of the user's state.
#include "editor/canvas_zoom.h"

#include <gtest/gtest.h>

#include "editor/editor_fixture.h"

namespace cirvo::test {
namespace {

TEST(CanvasZoomSteps, InAndOutWalkTheStepsAndStopAtTheEnds) {
  struct Case {
    double from, above, below;
  } cases[] = {{1, 1.1, 0.9}, {0.5, 0.67, 0.5}, {4, 4, 3}, {1.3, 1.5, 1.25}, {2.2, 2.5, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(CanvasZoom::StepAbove(c.from), c.above) << c.from;
    EXPECT_EQ(CanvasZoom::StepBelow(c.from), c.below) << c.from;
  }
  CanvasZoom z;
  z.Factor = 1.5;
  EXPECT_EQ(z.Percent(), 150);
  EXPECT_EQ(z.After(ZoomCommand::ActualSize, 0, 0, 1, 1), 1);
}

TEST(CanvasZoomSteps, FitIsTheLargestStepAtWhichTheDrawingFits) {
  struct Case {
    double roomW, roomH, drawW, drawH, fit;
  } cases[] = {
      {9920, 3900, 9920, 1800, 1},      // exactly the width
      {9919, 3900, 9920, 1800, 0.9},    // a twip short
      {19840, 20000, 9920, 1800, 2},    // twice the width
      {30000, 3600, 9920, 1800, 2},     // the height limits
      {100000, 100000, 9920, 1800, 4},  // never past the last step
      {100, 100, 9920, 1800, 0.5},      // nothing fits: the smallest
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanvasZoom::FitFactor(c.roomW, c.roomH, c.drawW, c.drawH), c.fit)
        << c.roomW << " x " << c.roomH;
}

class ZoomedEditor : public EditorTest {};

TEST_F(ZoomedEditor, At100PercentTheResizeRulesHoldAndZoomedTheCanvasHasAllColumns) {
  w->FormResize(20000, 9000);
  EXPECT_EQ(w->CircuitWidth, 9920);
  EXPECT_EQ(w->CircuitHeight, 7500);
  EXPECT_EQ(w->ShownCircuitWidth(), 9920);
  w->ZoomClick(ZoomCommand::In);
  w->ZoomClick(ZoomCommand::In);
  ASSERT_EQ(w->Zoom.Factor, 1.25);
  EXPECT_EQ(w->CircuitWidth, 9920);  // the drawing's own twips
  EXPECT_DOUBLE_EQ(w->CircuitHeight, 7500 / 1.25);
  EXPECT_DOUBLE_EQ(w->ShownCircuitWidth(), 9920 * 1.25);  // the window has room for it
  EXPECT_DOUBLE_EQ(w->ShownCircuitHeight(), 7500);
  // The line along the top reaches over the larger canvas.
  EXPECT_DOUBLE_EQ(w->Line1X2, 840 + 9920 * 1.25 - 60);
  // Larger than the room: shown as far as the window reaches (the view scrolls).
  w->FormResize(9360, 5400);
  EXPECT_EQ(w->ShownCircuitWidth(), 9360 - 1080);
  w->ZoomClick(ZoomCommand::ActualSize);
  EXPECT_EQ(w->CircuitWidth, 8280);
  EXPECT_EQ(w->CircuitHeight, 3900);
  EXPECT_EQ(w->Line1X2, 9060);
}

TEST_F(ZoomedEditor, AZoomKeepsTheSelectedElementItsStatusLineAndTheTool) {
  const int r = Place(2, 34);
  ASSERT_GT(r, 0);
  Tool(0);
  float x, y;
  FrmMain::ElementCentre(34, x, y);
  Click(x, y);
  ASSERT_EQ(m.SelectedRow, r);
  const std::string line = w->Label1.Caption, value = w->Text2.Text;
  ASSERT_FALSE(line.empty());
  Tool(3);  // the capacitor tool stays chosen through a zoom
  w->ZoomClick(ZoomCommand::In);
  EXPECT_EQ(m.SelectedRow, r);
  EXPECT_EQ(w->Label1.Caption, line);
  EXPECT_EQ(w->Text2.Text, value);
  EXPECT_EQ(w->CurrentTool, 3);
  // A click in the drawing's twips still finds the element (the view maps the mouse).
  Tool(0);
  Click(x, y);
  EXPECT_EQ(m.SelectedRow, r);
}

TEST_F(ZoomedEditor, OpeningFitsOnlyWhenTheWindowHasRoomForMoreThan100Percent) {
  w->Zoom.Factor = 2;  // left from before
  w->FitOnOpen();      // the design window: the drawing at 100 %
  EXPECT_EQ(w->Zoom.Factor, 1);
  w->FormResize(9920 * 1.5 + 1080, 9000);
  w->FitOnOpen();
  EXPECT_EQ(w->Zoom.Factor, 1.5);
}

TEST(DrawingBottomOfAPart, IsTheLowestCellsBottom) {
  Model m;
  EXPECT_EQ(DrawingBottom(m, 0), 0);
  InsertElement(m, 0, 34, 2, 0, "1k");  // horizontal, row 2: down to 1500
  EXPECT_EQ(DrawingBottom(m, 0), 1500);
  InsertElement(m, 0, -50, 3, 0, "1u");  // vertical, row 3: down to 2400
  EXPECT_EQ(DrawingBottom(m, 0), 2400);
}

}  // namespace
}  // namespace cirvo::test
