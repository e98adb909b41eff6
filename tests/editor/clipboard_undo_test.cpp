/*
 * Drives the editor window by menu, mouse and key, and checks what deletion, undo, cut, copy,
 * paste and duplicate do to the model's rows, the undo buffer and the clipboard text. MnuEditClick
 * takes the menu index: 0 is undo, 2 cut, 3 copy, 4 copy as a picture and 5 paste. Undo and paste
 * both put back rows from the window's one buffer. Clicks before a command set the selection or
 * the paste point, so the order of steps matters.
 */
#include <gtest/gtest.h>

#include "editor/editor_fixture.h"

namespace cirvo::test {
namespace {

class ClipboardTest : public EditorTest {
 protected:
  // Subcircuit 2 (4 pins) with `rows` rows of its own and one instance at -18.
  int MakeSubcircuit2(int rows) {
    // With SubSize 2 an instance takes two rows, so the one insert of kind 27 (25 + subcircuit 2)
    // gives a row at -18 and a continuation at -19.
    m.SubSize[2] = m.SubSizeSaved[2] = 2;
    for (int i = 0; i < rows; ++i)
      InsertElement(m, 2, 34 + i, kResistor, 0, "sub" + std::to_string(i));
    return InsertElement(m, 0, -18, 27, 0, "X");
  }
  // Deletes as a user does, with tool 11 and a click. A locator is 16 * row + column: a positive
  // one lies flat around (600 * column, 600 * row), a negative one stands half a step further. So
  // 34 is at (1200, 1200) and -37 at (3300, 1500).
  void Erase(int loc) {
    Tool(11);
    float x, y;
    FrmMain::ElementCentre(loc, x, y);
    Click(x, y);
  }
};

// The second deletion replaces the first in the buffer, and the undo uses the buffer up.
TEST_F(ClipboardTest, UndoBringsBackOnlyTheLastDeletion) {
  InsertElement(m, 0, 34, kResistor, 0, "first");
  InsertElement(m, 0, 36, kResistor, 0, "second");
  Erase(34);
  Erase(36);
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(w->mnuEdit[0].Enabled);
  w->MnuEditClick(0);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(m.ElementText[1], "second");
  EXPECT_EQ(m.Elements[1].Loc, 36);
  EXPECT_EQ(w->Label1.Caption, "Back again");
  EXPECT_FALSE(w->mnuEdit[0].Enabled);
  w->MnuEditClick(0);
  EXPECT_EQ(w->Label1.Caption, "Nothing to undo");
  EXPECT_EQ(Rows(), 1);
}

TEST_F(ClipboardTest, DeletingTheOnlyInstanceTakesTheSubcircuitAndUndoBringsItBack) {
  for (int rows : {1, 3}) {
    SCOPED_TRACE(rows);
    NewCircuit(m);
    const int inst = MakeSubcircuit2(rows);
    w->DeleteMe(inst);
    EXPECT_EQ(Rows(0), 0);
    EXPECT_EQ(Rows(2), 0);
    EXPECT_EQ(m.SubSize[2], 0);
    EXPECT_EQ(m.PartEnd[7], 0);
    w->MnuEditClick(0);
    ASSERT_EQ(Rows(0), 2);
    EXPECT_EQ(m.Elements[1].Kind, 27);
    EXPECT_EQ(m.Elements[1].Loc, -18);
    EXPECT_EQ(m.Elements[2].Kind, kContinuation);
    EXPECT_EQ(m.SubSize[2], 2);
    ASSERT_EQ(Rows(2), rows);
    for (int i = 0; i < rows; ++i) {
      // The rows of part p start at PartEnd[p] + 1. The instance has rows 1 and 2 here, so "sub0"
      // is row 3.
      EXPECT_EQ(m.ElementText[m.PartEnd[2] + 1 + i], "sub" + std::to_string(i));
      EXPECT_EQ(m.Elements[m.PartEnd[2] + 1 + i].Loc, 34 + i);
    }
  }
}

TEST_F(ClipboardTest, DeletingOneOfTwoInstancesKeepsTheSubcircuit) {
  MakeSubcircuit2(2);
  InsertElement(m, 0, -21, 27, 0, "Y");
  w->DeleteMe(3);
  EXPECT_EQ(m.SubSize[2], 2);
  EXPECT_EQ(Rows(2), 2);
  // The buffer counts from 1 and UndoCount is the next free place, so the two rows of Y give 3.
  EXPECT_EQ(w->UndoCount, 3);
  EXPECT_EQ(w->UndoRows[2][2], 2);  // the content pointer points at itself: no content
  w->MnuEditClick(0);
  EXPECT_EQ(Rows(0), 4);
  EXPECT_EQ(Rows(2), 2);
  EXPECT_EQ(m.ElementText[3], "Y");
}

TEST_F(ClipboardTest, UndoOntoATakenEdgeUsesTheFirstFreeLocatorFromMinus33) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  Erase(34);
  // A wire now lies on 34, so the resistor must come back elsewhere rather than be lost.
  Place(1, 34);
  w->MnuEditClick(0);
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(m.Elements[2].Kind, kResistor);
  EXPECT_EQ(m.Elements[2].Loc, -33);
}

TEST_F(ClipboardTest, AProbeKeepsItsNumberUnlessItWasGivenAwayMeanwhile) {
  m.ProbeKind[1] = 3;
  InsertElement(m, 0, 34, kResistor, 1, "1k");
  Erase(34);
  EXPECT_EQ(m.ProbeKind[1], 0);
  w->MnuEditClick(0);
  EXPECT_EQ(m.Elements[1].Label, 1);
  EXPECT_EQ(m.ProbeKind[1], 3);

  Erase(34);
  const int other = InsertElement(m, 0, 36, kCapacitor, 0, "1u");
  // The capacitor takes number 1 while the resistor is in the buffer. Undo must then give the
  // resistor label 0, or two elements would share probe 1.
  w->MakeNextLabel(other, 0);
  ASSERT_EQ(m.Elements[other].Label, 1);
  w->MnuEditClick(0);
  EXPECT_EQ(m.Elements[2].Kind, kResistor);
  EXPECT_EQ(m.Elements[2].Label, 0);
  EXPECT_EQ(m.ProbeKind[1], 2);
}

TEST_F(ClipboardTest, CutOfOneResistorWritesTheTextAndPastesUprightOneRowBelow) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  Click(1200, 1200);
  w->MnuEditClick(2);
  EXPECT_EQ(Rows(), 0);
  // The third header number is the shift taken off the locator: 34 - 50 = -16, and the change of
  // sign turns the flat resistor upright. The first two are the width and height of the box.
  EXPECT_EQ(host.Clipboard,
            "Cirvo circuit\r\n 600; 1200; 50; 1 ; CIRVO 01\r\n-16; 2; 0; 0; 1k\r\n");
  Click(3000, 2400);
  w->MnuEditClick(5);
  ASSERT_EQ(Rows(), 1);
  // The paste point (3000, 2400) gives a shift of 3 * 16 + 4 = 52, and 16 + 52 = 68 with the sign
  // kept.
  EXPECT_EQ(m.Elements[1].Loc, -68);
  EXPECT_EQ(m.ElementText[1], "1k");
  EXPECT_EQ(w->SelectState, 2);
  EXPECT_FLOAT_EQ(w->BoxX1, 2401);
  EXPECT_FLOAT_EQ(w->BoxX2, 2999);
  EXPECT_FLOAT_EQ(w->BoxY1, 2101);
  EXPECT_FLOAT_EQ(w->BoxY2, 3299);
  EXPECT_TRUE(w->InBox(2700, 2700));
  EXPECT_EQ(w->CurrentTool, 0);
}

TEST_F(ClipboardTest, UndoAfterCutPutsTheElementBackWhereItWas) {
  InsertElement(m, 0, -37, kCapacitor, 0, "1u");
  Click(3300, 1500);
  ASSERT_EQ(m.SelectedRow, 1);
  w->MnuEditClick(2);
  w->MnuEditClick(0);
  // Undo must give the original locator, not the shifted one that cut wrote to the clipboard.
  EXPECT_EQ(m.Elements[1].Loc, -37);
}

TEST_F(ClipboardTest, CutBoxWithTheLastInstanceRecreatesTheSubcircuitOnceOnPaste) {
  MakeSubcircuit2(2);
  w->RefreshCircuit();
  Band(1000, 500, 2300, 1300);
  ASSERT_FLOAT_EQ(w->BoxX1, 1201);
  w->MnuEditClick(2);
  EXPECT_EQ(m.PartEnd[7], 0);
  EXPECT_EQ(m.SubSize[2], 0);
  EXPECT_EQ(host.Clipboard,
            "Cirvo circuit\r\n 1198; 1198; 2; 1 ; CIRVO 01\r\n"
            "-16; 27; 0; 0; X\r\n"
            "-17; 24; 4; 0; :-)\r\n"
            " 34; 2; 0; 2; sub0\r\n"
            " 35; 2; 0; 2; sub1\r\n");
  Click(4200, 1800);
  w->MnuEditClick(5);
  ASSERT_EQ(Rows(0), 2);
  EXPECT_EQ(m.Elements[1].Loc, -54);
  EXPECT_EQ(m.Elements[2].Loc, -55);
  EXPECT_EQ(m.SubSize[2], 2);
  ASSERT_EQ(Rows(2), 2);
  EXPECT_EQ(m.ElementText[m.PartEnd[2] + 1], "sub0");

  // Dropping the box, then pasting the same text again: only a new instance.
  Click(7000, 3500);
  Click(1800, 2400);
  w->MnuEditClick(5);
  EXPECT_EQ(Rows(0), 4);
  // Subcircuit 2 exists again since the first paste, so its rows in the text are passed over.
  // Adding them would double the content.
  EXPECT_EQ(Rows(2), 2);
}

TEST_F(ClipboardTest, PasteThatWouldLeaveTheCanvasOrCoverAnElementInsertsNothing) {
  host.Clipboard = "Cirvo circuit\r\n 600; 1200; 50; 1 ; CIRVO 01\r\n-16; 2; 0; 0; 1k\r\n";
  Click(3000, 3000);  // row 4: the box would reach below the canvas
  w->MnuEditClick(5);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(w->Label1.Caption, "Try Paste elsewere");

  // The -16 in the text lands on -68 for a click at (3000, 2400), so this wire is in the way.
  InsertElement(m, 0, -68, kWire, 0, "");
  Click(6000, 600);
  Click(3000, 2400);
  w->MnuEditClick(5);
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(w->Label1.Caption, "Try Paste elsewere");
}

// A paste into a nearly full circuit used to insert the rows that fitted and say "Back again".
TEST_F(ClipboardTest, APasteThatDoesNotFitChangesNothing) {
  m.SubSize[1] = m.SubSizeSaved[1] = 1;
  while (m.PartEnd[7] < kMaxRows - 1) InsertElement(m, 1, 34, kResistor, 0, "filler");
  InsertElement(m, 0, 20, kResistor, 0, "main");
  ASSERT_EQ(m.PartEnd[7], kMaxRows);
  m.Unsaved = false;
  w->DeleteMe(m.PartEnd[1]);  // one row free
  ASSERT_EQ(m.PartEnd[7], kMaxRows - 1);
  // Cleared again after the deletion, so that the check below speaks for the paste alone.
  m.Unsaved = false;
  const std::array<ElementRow, kMaxRows + 1> rowsBefore = m.Elements;
  const auto endsBefore = m.PartEnd;
  host.Clipboard =
      "Cirvo circuit\r\n 1200; 600; 50; 1 ; CIRVO 01\r\n-16; 2; 0; 0; 1k\r\n-17; 2; 0; 0; 2k\r\n";
  Click(3000, 2400);
  w->MnuEditClick(5);
  EXPECT_EQ(m.PartEnd, endsBefore);
  // Runs past the last used row, so a row written to the free place but not counted would show
  // too.
  for (int r = 1; r <= kMaxRows; ++r) EXPECT_EQ(m.Elements[r].Loc, rowsBefore[r].Loc) << r;
  EXPECT_FALSE(m.Unsaved);
  EXPECT_EQ(w->Label1.Caption, "Paste does not fit: a circuit holds at most 200 rows");

  // One row fits in the one free row.
  host.Clipboard = "Cirvo circuit\r\n 600; 1200; 50; 1 ; CIRVO 01\r\n-16; 2; 0; 0; 1k\r\n";
  Click(3000, 2400);
  w->MnuEditClick(5);
  EXPECT_EQ(m.PartEnd[7], kMaxRows);
  EXPECT_EQ(w->Label1.Caption, "Back again");
}

struct NotPastedCase {
  const char* text;
};

class NothingToPasteTest : public ClipboardTest,
                           public ::testing::WithParamInterface<NotPastedCase> {};

TEST_P(NothingToPasteTest, SaysSo) {
  host.Clipboard = GetParam().text;
  Click(3000, 2400);
  w->MnuEditClick(5);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(w->Label1.Caption, "Nothing to paste");
}

// The last text has a space in front: the header must begin at the very first character.
INSTANTIATE_TEST_SUITE_P(Cases, NothingToPasteTest,
                         ::testing::Values(NotPastedCase{""},
                                           NotPastedCase{"Cirvo circuit\r\n 600;"},  // 20 chars
                                           NotPastedCase{"Some other text that is long enough"},
                                           NotPastedCase{" Cirvo circuit\r\n 600; 1200; 50; 1 ;"}));

// All the wires share one edge, so a small band holds them. The buffer takes 149 of the 160 rows,
// the other 11 give a beep each and cannot be undone, and UndoCount stops at 150, the next free
// place.
TEST_F(ClipboardTest, TheBufferGivesBackAtMost149Rows) {
  for (int i = 0; i < 160; ++i) InsertElement(m, 0, 34, kWire, 0, "");
  Band(700, 500, 1700, 1300);
  w->CircuitKeyDown(kKeyDelete);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(host.Beeps, 11);
  EXPECT_EQ(w->UndoCount, 150);
  w->MnuEditClick(0);
  EXPECT_EQ(Rows(), 149);
}

TEST_F(ClipboardTest, CopySelectionWritesWithoutDeleting) {
  InsertElement(m, 0, 34, kResistor, 2, "1k");
  m.ProbeKind[2] = 2;
  InsertElement(m, 0, -19, kGround, 0, "");
  w->RefreshCircuit();
  Band(700, 500, 2300, 1300);
  w->MnuEditClick(3);
  EXPECT_EQ(Rows(), 2);
  // The shift of 1 comes off the locator's size, with the sign kept: 34 becomes 33 and -19 becomes
  // -18. The label 2 goes along as the third field.
  EXPECT_EQ(host.Clipboard,
            "Cirvo circuit\r\n 1798; 1198; 1; 1 ; CIRVO 01\r\n"
            " 33; 2; 2; 0; 1k\r\n"
            "-18; 10; 0; 0; \r\n");
}

TEST_F(ClipboardTest, CommandsWithNothingToWorkOn) {
  w->MnuEditClick(3);
  EXPECT_EQ(w->Label1.Caption, "Nothing to copy from here");
  EXPECT_EQ(host.ClipboardWrites, 0);
  w->MnuEditClick(2);
  EXPECT_EQ(w->Label1.Caption, "Select something to cut");
  EXPECT_EQ(host.Beeps, 1);
  EXPECT_EQ(host.ClipboardWrites, 0);
  w->MnuCircuitClick(2);
  EXPECT_EQ(w->Label1.Caption, "Nothing to duplicate");
  Band(700, 500, 1700, 1300);
  // Without a selected row just the box is left, and duplicate refuses a box.
  m.SelectedRow = 0;
  w->MnuCircuitClick(2);
  EXPECT_EQ(w->Label1.Caption, "Duplicate by cut-paste-paste");
}

TEST_F(ClipboardTest, DuplicatePlacesACopyWithoutLabelAtMinus21) {
  m.ProbeKind[1] = 2;
  InsertElement(m, 0, 34, kResistor, 1, "4k7");
  Click(1200, 1200);
  w->MnuCircuitClick(2);
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(m.Elements[2].Loc, -21);
  EXPECT_EQ(m.Elements[2].Kind, kResistor);
  // Number 1 stays with the original, so the copy must not carry it.
  EXPECT_EQ(m.Elements[2].Label, 0);
  EXPECT_EQ(m.ElementText[2], "4k7");
  EXPECT_EQ(m.SelectedRow, 2);
  EXPECT_EQ(w->Text2.Text, "4k7");
}

TEST_F(ClipboardTest, CopyCircuitPutsAPictureWithoutDotsOnTheClipboard) {
  // Dots are switched on, so their absence below shows that the picture leaves them out.
  m.Prefs[0] = 1;
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  w->MnuEditClick(4);
  ASSERT_TRUE(host.ClipboardHasBitmap);
  const Bitmap& pic = host.ClipboardPicture;
  // Canvas units are divided by 15 to get pixels. The resistor runs from x = 900 to 1500, so 4
  // pixels in from 900 is on its lead.
  EXPECT_EQ(pic.At(300 / 15, 600 / 15), kWhite);       // no dot
  EXPECT_EQ(pic.At(900 / 15 + 4, 1200 / 15), kBlack);  // the resistor's lead
  EXPECT_FALSE(w->PersistentBitmap);
  EXPECT_EQ(circuit.InkPixels(), 0);  // cleared until its next repaint
}

TEST_F(ClipboardTest, DeletingASourceFreesItsGeneratorSlot) {
  InsertElement(m, 0, -17, kVoltageSource, 0, "Sine1");
  // The slot has the name in capitals and the element's text does not, yet the deletion must find
  // it.
  m.Generators[2].Setting = {"SINE1", "1", "50", "0", "0"};
  w->DeleteMe(1);
  for (const auto& s : m.Generators[2].Setting) EXPECT_EQ(s, "");
}

TEST_F(ClipboardTest, TheVariableComponentStaysWithItsElementWhenAnEarlierRowGoes) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  InsertElement(m, 0, 36, kResistor, 0, "2k");
  // This is a row number, so it must drop from 2 to 1 when row 1 goes, or it would point at the
  // wrong element. It becomes 0 when its own element is deleted.
  m.VariableElement = 2;
  w->DeleteMe(1);
  EXPECT_EQ(m.VariableElement, 1);
  EXPECT_EQ(m.ElementText[m.VariableElement], "2k");
  w->DeleteMe(1);
  EXPECT_EQ(m.VariableElement, 0);
}

TEST_F(ClipboardTest, PasteOfASingleInstanceWithoutItsRowsBringsNoStrayContent) {
  MakeSubcircuit2(1);
  Click(1500, 900);
  ASSERT_EQ(m.SelectedRow, 1);
  w->MnuEditClick(3);              // one line: the instance's first row only
  // Paste goes through this same buffer. If the old row were taken for the continuation, its 9
  // would be read as a pointer to content up to row 9.
  w->UndoRows[2] = {34, 2, 9, 2};  // stale rows behind it
  Click(4200, 1800);
  w->MnuEditClick(5);
  EXPECT_EQ(Rows(0), 4);
  EXPECT_EQ(Rows(2), 1);
}

TEST_F(ClipboardTest, PasteReadsLinesEndedByLineFeedsAlone) {
  host.Clipboard =
      "Cirvo circuit\n 600; 1200; 50; 1 ; CIRVO 01\n-16; 2; 0; 0; 1k\n-16; 3; 0; 0; 1u\n";
  Click(3000, 2400);
  w->MnuEditClick(5);
  // An edge taken before the paste stops the whole paste, but a clash between two pasted rows just
  // moves the second.
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(m.ElementText[1], "1k");
  EXPECT_EQ(m.Elements[2].Kind, kCapacitor);
  EXPECT_EQ(m.Elements[2].Loc, -33);  // the same edge twice: the second goes to the first free
}

TEST_F(ClipboardTest, AMinusSignAfterASemicolonIsLost) {
  // The first field keeps its sign, which tells upright from flat. The later -9 and -2 are read as
  // 9 and 2.
  host.Clipboard = "Cirvo circuit\r\n 600; 1200; 50; 1 ; CIRVO 01\r\n-16;-9;-2; 0; x\r\n";
  Click(3000, 2400);
  w->MnuEditClick(5);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(m.Elements[1].Kind, 9);
  EXPECT_EQ(m.Elements[1].Label, 2);
}

TEST_F(ClipboardTest, CopyAndPasteOfABoxKeepsTheLayoutAndTheTexts) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  InsertElement(m, 0, -18, kCapacitor, 0, "10u,1.5");
  InsertElement(m, 0, 40, kInductor, 0, "outside");
  w->RefreshCircuit();
  Band(700, 500, 1700, 1300);
  w->MnuEditClick(3);
  EXPECT_EQ(Rows(), 3);
  Click(3000, 2400);  // outside the box: drops it, and is the paste point
  w->MnuEditClick(5);
  ASSERT_EQ(Rows(), 5);
  EXPECT_EQ(m.Elements[4].Loc, 34 + 51);  // three rows down, three columns right
  EXPECT_EQ(m.Elements[5].Loc, -(18 + 51));
  EXPECT_EQ(m.ElementText[4], "1k");
  EXPECT_EQ(m.ElementText[5], "10u,1.5");
  EXPECT_EQ(w->SelectState, 2);
  float x, y;
  FrmMain::ElementCentre(m.Elements[4].Loc, x, y);
  EXPECT_TRUE(w->InBox(x, y));
  FrmMain::ElementCentre(m.Elements[5].Loc, x, y);
  EXPECT_TRUE(w->InBox(x, y));
  // The pasted box can be dragged like any other.
  DragBox(3000, 3000, 600, 0);
  // A drag of 600 is one column: 85 becomes 86, and -69 becomes -70.
  EXPECT_EQ(m.Elements[4].Loc, 86);
  EXPECT_EQ(m.Elements[5].Loc, -70);
}

TEST_F(ClipboardTest, AnInstanceOfAnUnknownSubcircuitPastesNothingOfIt) {
  // Kind 29 is an instance of subcircuit 4, and the 2 in its second line points at that line
  // itself, so the text brings no content to define it. Both rows are skipped, but reading must go
  // on to the resistor behind them.
  host.Clipboard =
      "Cirvo circuit\r\n 1198; 1198; 2; 1 ; CIRVO 01\r\n-16; 29; 0; 0; X\r\n-17; 24; 2; 0; "
      ":-)\r\n-20; 2; 0; 0; 1k\r\n";
  Click(4200, 1800);
  w->MnuEditClick(5);
  ASSERT_EQ(Rows(), 1);  // subcircuit 4 is not defined here: only the resistor
  EXPECT_EQ(m.Elements[1].Kind, kResistor);
}

}  // namespace
}  // namespace cirvo::test
