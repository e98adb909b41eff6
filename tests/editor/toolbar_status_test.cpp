/*
 * Checks the toolbar highlight, the timer that turns a status code into a message, the help and
 * tool windows, and the box drawn round an element that a message names. A status code set in m
 * reaches the user when Timer1Timer runs: it writes the text to Label1, prepares the value box
 * and, if StatusElement names a row, boxes that element. A click on the canvas ends the message,
 * so the tests call the timer by hand and check what survives further ticks and clicks.
 */
#include <gtest/gtest.h>

#include "editor/editor_fixture.h"
#include "model/status.h"

namespace cirvo::test {
namespace {

class ToolbarTest : public EditorTest {
 protected:
  // Whether button b of the toolbar is shown inverted (looked at in its blank right part).
  bool Inverted(int b) const {
    // Buttons are 24 pixels high, so this looks at the fourth row of button b. A colour that
    // differs from the stored toolbar picture means the button is inverted.
    const int x = 44, y = 24 * b + 3;
    return toolbar.Point(x * 15, y * 15) != symbols.Toolbar.At(x, y);
  }
  int InvertedCount() const {
    int n = 0;
    // Goes through the 13 buttons, 0 to 12, so a highlight left behind on an old button is counted
    // too.
    for (int b = 0; b <= 12; ++b) n += Inverted(b);
    return n;
  }
};

TEST_F(ToolbarTest, TheArrowIsShownInvertedAfterARedraw) {
  EXPECT_EQ(w->CurrentTool, 0);
  EXPECT_TRUE(Inverted(0));
  EXPECT_EQ(InvertedCount(), 1);
}

// x is in drawing units, yPixels in pixels, which the test multiplies by 15; tool is the button
// expected to be chosen.
struct ButtonCase {
  float x, yPixels;
  int tool;
};

class ToolbarButtonTest : public ToolbarTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ToolbarButtonTest, APressChoosesTheButtonUnderThePointer) {
  const ButtonCase& c = GetParam();
  w->ToolbarMouseDown(kLeftButton, 0, c.x, c.yPixels * 15);
  EXPECT_EQ(w->CurrentTool, c.tool);
  EXPECT_TRUE(Inverted(c.tool));
  EXPECT_EQ(InvertedCount(), 1);
}

// The button is the pixel height divided by 24 and rounded down: 192 and 215.9 both give 8. 312
// would give 13 and is held at 12. At x = 690 a press still counts, while at 691 the tool stays 0
// although 100 / 24 would give 4.
INSTANTIATE_TEST_SUITE_P(Cases, ToolbarButtonTest,
                         ::testing::Values(ButtonCase{300, 192, 8}, ButtonCase{300, 215.9f, 8},
                                           ButtonCase{300, 312, 12}, ButtonCase{690, 30, 1},
                                           ButtonCase{691, 100, 0},  // right of the buttons
                                           ButtonCase{300, 0, 0}));

TEST_F(ToolbarTest, DraggingAlongTheToolbarMovesTheHighlight) {
  w->ToolbarMouseDown(kLeftButton, 0, 300, 30 * 15);
  for (int b = 2; b <= 6; ++b) {
    w->ToolbarMouseMove(kLeftButton, 0, 300, (24 * b + 5) * 15.0f);
    EXPECT_EQ(w->CurrentTool, b);
  }
  // A move without a button held, far below the last button, must change neither the tool nor the
  // highlight.
  w->ToolbarMouseMove(0, 0, 300, 300 * 15);  // no button held
  EXPECT_EQ(w->CurrentTool, 6);
  EXPECT_EQ(InvertedCount(), 1);
  w->ToolbarPaint();  // a repaint of the picture re-inverts the tool: here it undoes it
  EXPECT_EQ(InvertedCount(), 0);
}

TEST_F(ToolbarTest, APressWithABoxOnTheCanvasDropsTheBox) {
  Band(700, 500, 1700, 1300);
  ASSERT_EQ(w->SelectState, 2);
  circuit.ClearOps();
  // Pixel 100 lies on button 4, yet the tool stays 0: with a box on the canvas the press is used
  // up by dropping it.
  w->ToolbarMouseDown(kLeftButton, 0, 300, 100 * 15);
  EXPECT_EQ(w->SelectState, 0);
  EXPECT_EQ(w->CurrentTool, 0);
  // One clear and no box operation: the canvas was redrawn once, without the box.
  EXPECT_EQ(circuit.Count(RecordingSurface::OpKind::Cls), 1);
  EXPECT_EQ(circuit.Count(RecordingSurface::OpKind::Box), 0);
}

TEST_F(ToolbarTest, ZigzagPreferenceRedrawsTheResistorButtonOnFocus) {
  m.Prefs[1] = 1;
  w->ToolbarGotFocus();
  // The pixel in the toolbar where the resistor picture has its upper left corner. Picture rows 9
  // to 31 are then toolbar rows 49 to 71, inside button 2, which covers 48 to 71.
  const int x0 = 4, y0 = 40;
  int zig = 0;
  // Rows 9..31 of the picture lie inside the button, clear of its frame lines and neighbours.
  for (int y = 9; y <= 31; ++y)
    for (int x = 0; x < kSymbolPixels; ++x) {
      const bool black = toolbar.Point((x0 + x) * 15, (y0 + y) * 15) == kBlack;
      // Counts mismatches, so 0 is a full match. The stored picture is inverted: white there has
      // to appear as black on the button.
      if (black != (symbols.MySymbols[12].At(x, y) == kWhite)) ++zig;
    }
  EXPECT_EQ(zig, 0) << "the button shows the zigzag picture";
}

// A status code with its detail, the line it should give, and the code left in the model after the
// tick.
struct TimerCase {
  int code;
  const char* detail;
  const char* line;
  int codeAfter;
};

class TimerTest : public EditorTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTest, ShowsTheMessageOfTheStatusCode) {
  const TimerCase& c = GetParam();
  m.StatusCode = static_cast<int16_t>(c.code);
  m.StatusDetail = c.detail;
  // Set so that the tick can be seen to drop the selection; no element is needed for it.
  m.SelectedRow = 5;
  w->Timer1Timer();
  EXPECT_EQ(w->Label1.Caption, c.line);
  EXPECT_EQ(m.StatusCode, c.codeAfter);
  EXPECT_TRUE(w->StatusShown);
  EXPECT_TRUE(w->SuppressNext);
  EXPECT_EQ(m.SelectedRow, 0);
  EXPECT_TRUE(w->Text2.Enabled);
  EXPECT_EQ(w->Text2.Text, "");
}

// Code 12 gets the detail added to its text, 27 has no text of its own and is shown by number, and
// 100 is the one in this list that the tick resets to 0.
INSTANTIATE_TEST_SUITE_P(Codes, TimerTest,
                         ::testing::Values(TimerCase{12, "XYZZY", "Unknown generator XYZZY", 12},
                                           TimerCase{3, "", "Component(s) without value ", 3},
                                           TimerCase{27, "", "Undefined trap 27 ", 27},
                                           TimerCase{100, "", "Sweep stopped ", 0}));

TEST_F(EditorTest, TimerRepeatsTheMessageUntilACanvasClickAndShowsCode100Once) {
  w->Timer1Timer();
  EXPECT_EQ(w->Label1.Caption, "");  // code 0: nothing
  m.StatusCode = 7;
  w->Timer1Timer();
  // Overwrites the message; because code 7 still stands, the next tick writes it again.
  w->SetInfo("something else");
  w->Timer1Timer();
  EXPECT_EQ(w->Label1.Caption, "Missing label ");
  // The click clears the status code, so the following tick has nothing to show.
  Click(6000, 3000);
  w->Timer1Timer();
  EXPECT_EQ(w->Label1.Caption, "");

  m.StatusCode = 100;
  w->Timer1Timer();
  EXPECT_EQ(w->Label1.Caption, "Sweep stopped ");
  w->SetInfo("");
  // Code 100 was reset when it was shown, so the emptied line stays empty without a click.
  w->Timer1Timer();
  EXPECT_EQ(w->Label1.Caption, "");
}

TEST_F(EditorTest, ReadErrorShowsTheMessageTheFileReaderStored) {
  m.StatusCode = 34;
  // Code 34 takes its text from StatusMessage instead of a fixed one, with the same closing space
  // as other messages.
  m.StatusMessage = "x.ckt, line 3: not a number";
  w->Timer1Timer();
  EXPECT_EQ(w->Label1.Caption, "x.ckt, line 3: not a number ");
}

TEST_F(EditorTest, HelpWithoutAHelpFileSaysSorry) {
  host.HelpResult = false;
  w->MnuHelpClick(0);
  w->MnuHelpClick(1);
  ASSERT_EQ(host.MessageBoxes.size(), 2u);
  for (const auto& box : host.MessageBoxes) {
    EXPECT_EQ(box.Title, "Sorry ...");
    EXPECT_EQ(box.Text,
              "Unable to display help Contents.\rThere is no Help associated with this "
              "application.  ");
    EXPECT_EQ(box.Icon, MsgIcon::Information);
  }
  host.HelpResult = true;
  // The host would now succeed, but without the name of a help file the user still gets the
  // message, the third box.
  w->HelpFile.clear();
  w->MnuHelpClick(0);
  EXPECT_EQ(host.MessageBoxes.size(), 3u);
}

TEST_F(EditorTest, HelpOpensTheViewer) {
  w->MnuHelpClick(0);
  w->MnuHelpClick(1);
  EXPECT_EQ(host.HelpRequests.size(), 2u);
  EXPECT_TRUE(host.MessageBoxes.empty());
}

TEST_F(EditorTest, AboutAndCalculatorOpenModally) {
  m.NeedsAnalysis = true;
  w->MnuHelpClick(3);
  w->MnuHelpClick(4);
  EXPECT_EQ(view.Calls, (std::vector<std::string>{"ShowAbout modal", "ShowCalculator"}));
  // Opening these windows does not change the circuit's analysis flag.
  EXPECT_TRUE(m.NeedsAnalysis);
  view.Calls.clear();
  // A window that is already shown cannot be opened modally again, so the About command follows
  // the failed attempt with a modeless one.
  view.AboutResult.Result = WindowShowResult::Outcome::AlreadyShown;
  w->MnuHelpClick(3);
  EXPECT_EQ(view.Calls, (std::vector<std::string>{"ShowAbout modal", "ShowAbout modeless"}));
  // A failure comes back as a text in the result, and the command passes it on in a message box.
  view.CalculatorResult = {WindowShowResult::Outcome::Failed, "Out of memory"};
  w->MnuHelpClick(4);
  ASSERT_EQ(host.MessageBoxes.size(), 1u);
  EXPECT_EQ(host.MessageBoxes[0].Text, "Out of memory");
}

TEST_F(EditorTest, DebugItemsAreVisibleOnlyInDebugMode) {
  w->FormActivate();
  EXPECT_FALSE(w->mnuCircuit[7].Visible);
  EXPECT_FALSE(w->mnuCircuit[9].Visible);
  EXPECT_FALSE(w->mnuCircuit[10].Visible);
  EXPECT_TRUE(w->mnuCircuit[6].Visible);
  EXPECT_TRUE(w->mnuCircuit[8].Visible);
  m.Prefs[6] = 1;
  // The preference takes effect when the form is activated again. Items 6 and 8 are visible
  // without it, so hiding is limited to 7, 9 and 10.
  w->FormActivate();
  EXPECT_TRUE(w->mnuCircuit[7].Visible);
  EXPECT_TRUE(w->mnuCircuit[9].Visible);
  EXPECT_TRUE(w->mnuCircuit[10].Visible);
}

}  // namespace
// The box is the same kind of selection as one drawn with the mouse, state 2, so edit commands
// work on it. Resetting StatusElement to 0 makes it appear once, while the code stays and keeps
// the message on the line.
TEST_F(EditorTest, ARefusalThatNamesAnElementBoxesItOnce) {
  const int resistor = Place(2, 34);
  const int wire = Place(1, 36);
  // Place returns the row of the new element, and 0 would mean no row; the status below needs a
  // valid one.
  ASSERT_GT(resistor, 0);
  ASSERT_GT(wire, 0);
  m.StatusCode = kStatusFloatingPart;
  m.StatusElement = static_cast<int16_t>(resistor);
  w->Timer1Timer();
  EXPECT_EQ(w->Label1.Caption, StatusText(kStatusFloatingPart) + " ");  // the message stays
  EXPECT_EQ(w->SelectState, 2);
  float x, y;
  FrmMain::ElementCentre(34, x, y);
  EXPECT_TRUE(w->InBox(x, y));
  FrmMain::ElementCentre(36, x, y);
  EXPECT_FALSE(w->InBox(x, y));  // only the named element
  EXPECT_EQ(m.StatusElement, 0);
  // The next tick writes the message again but leaves the box alone.
  const float left = w->BoxX1;
  w->Timer1Timer();
  EXPECT_EQ(w->SelectState, 2);
  EXPECT_EQ(w->BoxX1, left);
  // Cut takes the boxed element, as with a box the user drew.
  w->MnuEditClick(2);
  EXPECT_EQ(w->What(34), 0);
  EXPECT_NE(w->What(36), 0);
}

// Clicking away from a box normally just drops it. A box put up by a message must not cost the
// user that extra click: the same click drops it, ends the message and selects the element under
// the pointer.
TEST_F(EditorTest, TheFirstClickAfterABoxedMessageDoesWhatItWouldWithoutTheBox) {
  const int resistor = Place(2, 34);
  const int capacitor = Place(3, 36);
  Tool(0);
  struct Case {
    const char* what;
    int loc;  // where the first click goes
    int selected;
  } cases[] = {{"outside the box, on another element", 36, capacitor},
               {"inside the box, on the element it shows", 34, resistor}};
  // The status is set anew in each round, since the click at the end of the round before cleared
  // both box and code.
  for (const Case& c : cases) {
    m.StatusCode = kStatusFloatingPart;
    m.StatusElement = static_cast<int16_t>(resistor);
    w->Timer1Timer();
    ASSERT_EQ(w->SelectState, 2) << c.what;
    float x, y;
    FrmMain::ElementCentre(c.loc, x, y);
    Click(x, y);
    EXPECT_EQ(w->SelectState, 0) << c.what;
    EXPECT_EQ(m.SelectedRow, c.selected) << c.what;
    EXPECT_EQ(m.StatusCode, 0) << c.what;
    // The element's value is in the box, and what the user types there goes to it.
    EXPECT_EQ(w->Text2.Text, m.ElementText[size_t(c.selected)]) << c.what;
    // Proves that the box is tied to the newly selected row and that the change is not swallowed
    // after the message.
    w->Text2.Text = "2k2";
    w->Text2Change();
    EXPECT_EQ(m.ElementText[size_t(c.selected)], "2k2") << c.what;
  }
  // A box the user drew is not taken for the message's: the first click outside it only drops
  // it, as before.
  Band(50, 550, 1250, 1250);
  ASSERT_EQ(w->SelectState, 2);
  float x, y;
  FrmMain::ElementCentre(36, x, y);
  // Press and release are sent apart so that the state can be checked between them: the press
  // alone has to drop the box.
  w->CircuitMouseDown(kLeftButton, 0, x, y);
  EXPECT_EQ(w->SelectState, 0);
  w->CircuitMouseUp(kLeftButton, 0, x, y);
}

// The first tick empties and enables the value box. If later ticks did the same, text typed while
// the message stands would be wiped.
TEST_F(EditorTest, WhileAMessageStandsTheTicksLeaveTheValueBoxAlone) {
  m.StatusCode = 7;
  w->Timer1Timer();
  ASSERT_EQ(w->Label1.Caption, "Missing label ");
  ASSERT_TRUE(w->Text2.Enabled);
  w->Text2.Text = "10k";  // typed meanwhile
  w->Timer1Timer();
  w->Timer1Timer();
  EXPECT_EQ(w->Text2.Text, "10k");
  EXPECT_EQ(w->Label1.Caption, "Missing label ");
}

}  // namespace cirvo::test
