/*
 * Checks what the circuit window draws and how drawing and the numbering of probes change the
 * model. The tests put elements in the model with InsertElement, call the window's drawing methods
 * and examine a recording surface, which keeps both the pixels and a list of the drawing
 * operations. RefreshCircuit draws everything anew, while ShowComponent draws one element by
 * inversion and so serves to show and to remove it. ClearOps empties the list before the step
 * under test, so that counts cover that step alone. Labels and the model's ProbeKind table must
 * agree, so tests that insert a numbered element fill in both.
 */
#include <gtest/gtest.h>

#include "editor/editor_fixture.h"
#include "model/notation.h"

namespace cirvo::test {
namespace {

using Op = RecordingSurface::OpKind;

// A label above 0 gives the element that probe number, and variable makes it the model's variable
// element. Each adds marks to the drawing that the second pass must undo too.
struct DrawCase {
  int kind;
  int loc;
  int label;
  bool variable;
};

class DrawTwiceTest : public EditorTest, public ::testing::WithParamInterface<DrawCase> {};

// Every symbol, mark and number box is drawn by inversion: a second drawing restores the pixels.
TEST_P(DrawTwiceTest, RestoresTheCanvas) {
  const DrawCase& c = GetParam();
  m.Prefs[0] = 1;  // with the grid dots
  // The six subcircuits get the size codes 1, 2, 3, 1, 2, 3. The instance cases need them: kind 26
  // belongs to subcircuit 1 and kind 28 to subcircuit 3, so different sizes are drawn.
  for (int k = 1; k <= 6; ++k)
    m.SubSize[k] = m.SubSizeSaved[k] = static_cast<int16_t>((k - 1) % 3 + 1);
  // A neighbour touches the element's nodes, so the junction pixels are tested too.
  InsertElement(m, 0, 36, kWire, 0, "");
  const int r = InsertElement(m, 0, c.loc, c.kind, c.label, "10k");
  ASSERT_GT(r, 0);
  if (c.label > 0) m.ProbeKind[c.label] = 2;
  if (c.variable) m.VariableElement = static_cast<int16_t>(r);
  // The refresh draws the element once, and the snapshot includes it. The first ShowComponent
  // below therefore takes it away and the second brings it back.
  w->RefreshCircuit();
  const Bitmap before = circuit.Snapshot();
  const int inkBefore = circuit.InkPixels();
  circuit.ClearOps();
  w->ShowComponent(r);
  // A text has no picture that could be inverted, so only the final comparison applies to it.
  if (c.kind != kText) {
    EXPECT_NE(circuit.InkPixels(), inkBefore) << "the first drawing removes the element";
  }
  w->ShowComponent(r);
  EXPECT_TRUE(circuit.Snapshot().Pixels == before.Pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DrawTwiceTest,
    ::testing::Values(DrawCase{kWire, 37, 0, false}, DrawCase{kResistor, 37, 1, true},
                      DrawCase{kResistor, -37, 2, true}, DrawCase{kCapacitor, -37, 3, false},
                      DrawCase{kInductor, 37, 0, true}, DrawCase{kDiode, -37, 0, false},
                      DrawCase{kVoltageSource, 37, 4, false},
                      DrawCase{kCurrentSource, -37, 0, false},
                      DrawCase{kControlledVoltage, 37, 5, true},
                      DrawCase{kControlledCurrent, -37, 6, true}, DrawCase{kGround, -37, 0, false},
                      DrawCase{kLabelLink, -37, 0, false}, DrawCase{kText, 37, 0, false},
                      DrawCase{26, 37, 0, false}, DrawCase{27, -37, 0, false},
                      DrawCase{28, 53, 0, false}));

// Inverting removes the symbol, but the printed value needs a print of its own in white over the
// black one. The refresh comes before ClearOps, so both prints recorded are EraseSymbol's. The
// resistor is the only element, hence no ink may be left.
TEST_F(EditorTest, EraseSymbolClearsTheTextWithAWhitePrint) {
  const int r = InsertElement(m, 0, 34, kResistor, 0, "4k7");
  w->RefreshCircuit();
  circuit.ClearOps();
  w->EraseSymbol(r);
  auto prints = circuit.OpsOf(Op::Print);
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0]->Text, "4k7");
  EXPECT_EQ(prints[0]->Colour, kBlack);
  EXPECT_EQ(prints[1]->Text, "4k7");
  EXPECT_EQ(prints[1]->Colour, kWhite);
  EXPECT_EQ(circuit.InkPixels(), 0);
  EXPECT_TRUE(m.Unsaved);
}

// The picture painted in the cell, as it shows on white: black where the picture has a stroke.
bool CellShows(const RecordingSurface& s, float x, float y, const Bitmap& picture) {
  for (int j = 0; j < kSymbolPixels; ++j)
    for (int i = 0; i < kSymbolPixels; ++i) {
      // The stored pictures have their strokes in white. A white pixel there must come out black
      // on the canvas, and any other must leave the canvas white.
      uint32_t expected = picture.At(i, j) == kWhite ? kBlack : kWhite;
      // One pixel is 15 twips, so picture pixel (i, j) lies i * 15 and j * 15 twips from the
      // cell's corner.
      if (s.Point(x + i * 15, y + j * 15) != expected) return false;
    }
  return true;
}

// zigzag is passed on as Prefs[1], and picture is the expected index in MySymbols.
struct PictureCase {
  int kind, loc;
  bool zigzag;
  int picture;
};

class PictureIndexTest : public EditorTest, public ::testing::WithParamInterface<PictureCase> {};

// For the resistor, a vertical place adds 12 to the index and the zigzag form adds 10: 2 becomes
// 14, 12 or, with both, 24. The preference must be set before the refresh, which reads it to
// choose the picture.
TEST_P(PictureIndexTest, PaintsThePictureOfKindAndOrientation) {
  const PictureCase& c = GetParam();
  m.Prefs[1] = c.zigzag ? 1 : 0;
  const int r = InsertElement(m, 0, c.loc, c.kind, 0, "");
  w->RefreshCircuit();
  float x, y;
  w->FindXY(c.loc, c.kind, x, y);
  EXPECT_TRUE(CellShows(circuit, x, y, symbols.MySymbols[c.picture])) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureIndexTest,
    ::testing::Values(PictureCase{kResistor, 34, false, 2}, PictureCase{kResistor, -34, false, 14},
                      PictureCase{kResistor, 34, true, 12}, PictureCase{kResistor, -34, true, 24},
                      PictureCase{kCapacitor, -34, true, 15},
                      PictureCase{kLabelLink, -34, false, 23}, PictureCase{kGround, -34, false, 22},
                      PictureCase{kDiode, 34, false, 5}));

TEST_F(EditorTest, ATextHasNoPictureOnlyItsText) {
  InsertElement(m, 0, 34, kText, 0, "Hello there");
  w->RefreshCircuit();
  EXPECT_EQ(circuit.Count(Op::PaintPicture), 0);
  auto prints = circuit.OpsOf(Op::Print);
  ASSERT_EQ(prints.size(), 1u);
  // All eleven characters are printed. The cut to eight seen with a resistor's value does not
  // apply to a text element.
  EXPECT_EQ(prints[0]->Text, "Hello there");
  EXPECT_TRUE(prints[0]->Newline);
  EXPECT_DOUBLE_EQ(prints[0]->X1, 900 + 90);
  EXPECT_DOUBLE_EQ(prints[0]->Y1, 900 + 180);
}

// The numbers are printed with a leading space, so " 1" is two characters or 210 twips wide. In
// the first box it runs from 1525 to 1735, and the digit alone from 1630. With 15 twips on either
// side of the digit, the box spans 1615 to 1750, and its height is one line, 195.
TEST_F(EditorTest, ProbeNumberBoxBesideVerticalAndAboveHorizontalElements) {
  m.ProbeKind[1] = 2;
  m.ProbeKind[2] = 3;
  InsertElement(m, 0, -18, kResistor, 1, "1k");  // corner (1200, 600)
  InsertElement(m, 0, 34, kResistor, 2, "2k");   // corner (900, 900)
  w->RefreshCircuit();
  std::vector<std::pair<double, double>> numbers;
  for (auto* p : circuit.OpsOf(Op::Print))
    if (p->Text == " 1" || p->Text == " 2") numbers.push_back({p->X1, p->Y1});
  ASSERT_EQ(numbers.size(), 2u);
  // The number's place is (1600, 660) and (870, 990); its digits end 15 twips inside the box,
  // which ends 150 twips to the right of that place and fits the digits at the canvas's font
  // (the recording surface: 105 twips a character, 195 a line).
  EXPECT_EQ(numbers[0], std::make_pair(1600.0 + 150 - 15 - 210, 660.0));
  EXPECT_EQ(numbers[1], std::make_pair(870.0 + 150 - 15 - 210, 990.0));
  auto boxes = circuit.OpsOf(Op::FilledBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_DOUBLE_EQ(boxes[0]->X1, 1615);
  EXPECT_DOUBLE_EQ(boxes[0]->Y1, 660);
  EXPECT_DOUBLE_EQ(boxes[0]->X2, 1750);
  EXPECT_DOUBLE_EQ(boxes[0]->Y2, 660 + 195);
  // With this mode, drawing the same box a second time restores what was beneath it, which is how
  // a number can be removed again.
  EXPECT_EQ(boxes[0]->Mode, DrawMode::NotXorPen);
}

// The string without its ninth character must be found and the full one must not, which pins the
// cut at exactly eight. The text "var" has the value of the model's variable source appended.
TEST_F(EditorTest, TextIsCutToEightCharactersAndVarShowsTheSourceValue) {
  m.VarSourceValue = 1500;
  InsertElement(m, 0, 34, kResistor, 0, "123456789");
  InsertElement(m, 0, 36, kResistor, 0, "var");
  w->RefreshCircuit();
  std::string printed = circuit.PrintedText();
  EXPECT_NE(printed.find("12345678"), std::string::npos);
  EXPECT_EQ(printed.find("123456789"), std::string::npos);
  EXPECT_NE(printed.find("var" + FormatValue(1500) + "\n"), std::string::npos);
}

TEST_F(EditorTest, BatterySourceShowsItsVoltage) {
  const int r = InsertElement(m, 0, 34, kVoltageSource, 0, "Batt1");
  // The slot holds the name in capitals while the element says "Batt1", so the two are matched
  // without regard to case. The voltage is read from Setting[1], and the name is printed as the
  // element spells it.
  m.Generators[1].Setting[0] = "BATT1";
  m.Generators[1].Setting[1] = "12";
  w->RefreshCircuit();
  EXPECT_NE(circuit.PrintedText().find("Batt1 12V"), std::string::npos) << r;
}

// Found by fuzzing the circuit reader: a battery named in no slot gets a free one when it is
// drawn (the slot its voltage is read from); the other slots and their settings stay.
TEST_F(EditorTest, DrawingABatteryWithoutASlotGivesItAFreeOneAndChangesNothingElse) {
  InsertElement(m, 0, 34, kVoltageSource, 0, "Batt2");
  InsertElement(m, 0, 36, kVoltageSource, 0, "Sine1");
  m.Generators[4].Setting = {"SINE1", "1", "50", "0", "0"};
  const auto before = m.Generators;
  w->RefreshCircuit();
  EXPECT_EQ(m.Generators[4].Setting, before[4].Setting);
  // Slot 4 is taken by the sine source. The test leaves open which of slots 1 to 3 is given out,
  // but it must be exactly one.
  int given = 0;
  for (size_t s = 1; s <= 3; ++s) {
    if (m.Generators[s].Setting == before[s].Setting) continue;
    ++given;
    EXPECT_EQ(m.Generators[s].Setting[0], "BATT2");
    EXPECT_EQ(m.Generators[s].Fresh, -1);
    // Only the name in Setting[0] is written. The remaining four settings keep what the slot held
    // before.
    for (size_t a = 1; a < 5; ++a) EXPECT_EQ(m.Generators[s].Setting[a], before[s].Setting[a]);
  }
  EXPECT_EQ(given, 1);
  // Drawn again, it finds its slot and takes no other.
  const auto once = m.Generators;
  w->RefreshCircuit();
  for (size_t s = 1; s <= 4; ++s) EXPECT_EQ(m.Generators[s].Setting, once[s].Setting);
}

// The second argument chooses the probe: 0 stores kind 2, a voltage probe, and 1 stores kind 3, a
// current probe. Probe 1 is taken beforehand, so the two elements get 2 and 3.
TEST_F(EditorTest, MakeNextLabelGivesTheSmallestFreeProbe) {
  m.ProbeKind[1] = 2;
  const int r = InsertElement(m, 0, 34, kCapacitor, 0, "1u");
  w->MakeNextLabel(r, 0);
  EXPECT_EQ(m.Elements[r].Label, 2);
  EXPECT_EQ(m.ProbeKind[2], 2);
  EXPECT_EQ(w->Label1.Caption, "Voltage Probe created");
  const int r2 = InsertElement(m, 0, 36, kResistor, 0, "1k");
  w->MakeNextLabel(r2, 1);
  EXPECT_EQ(m.Elements[r2].Label, 3);
  EXPECT_EQ(m.ProbeKind[3], 3);
  EXPECT_EQ(w->Label1.Caption, "Current Probe created");
}

TEST_F(EditorTest, MakeNextLabelWithAllNineProbesInUseSetsCode23) {
  for (int p = 1; p <= 9; ++p) m.ProbeKind[p] = 2;
  const int r = InsertElement(m, 0, 34, kResistor, 0, "1k");
  // Cleared after the insertion, so that the last check sees only what MakeNextLabel does. A
  // refused request must leave both the label and the unsaved mark alone.
  m.Unsaved = false;
  w->MakeNextLabel(r, 0);
  EXPECT_EQ(m.StatusCode, 23);
  EXPECT_EQ(m.Elements[r].Label, 0);
  EXPECT_FALSE(m.Unsaved);
}

// The nine probes of the main circuit are all in use, yet this is no obstacle. Inside a subcircuit
// the free number is found from the labels of its own rows: "a" has 1, so "b" gets 2. CurrentSub
// must be set before the call for this rule to apply.
TEST_F(EditorTest, MakeNextLabelInASubcircuitCountsOnlyItsRows) {
  for (int p = 1; p <= 9; ++p) m.ProbeKind[p] = 2;
  m.SubSize[1] = 1;
  InsertElement(m, 1, 34, kResistor, 1, "a");
  const int r = InsertElement(m, 1, 36, kResistor, 0, "b");
  m.CurrentSub = 1;
  w->MakeNextLabel(r, 0);
  EXPECT_EQ(m.Elements[r].Label, 2);
  EXPECT_EQ(m.StatusCode, 0);
}

TEST_F(EditorTest, MakeNextLabelIgnoresWiresGroundsAndInstances) {
  m.SubSize[1] = 1;
  // Kind 26 is an instance of subcircuit 1, which is why that gets a size first. The locator grows
  // with the kind, so each element has a place of its own.
  for (int kind : {int(kWire), int(kGround), 26}) {
    const int r = InsertElement(m, 0, 34 + 2 * kind, kind, 0, "");
    w->MakeNextLabel(r, 0);
    EXPECT_EQ(m.Elements[r].Label, 0) << kind;
  }
  EXPECT_EQ(m.ProbeKind[1], 0);
}

TEST_F(EditorTest, EraseLabelFreesTheProbe) {
  m.ProbeKind[3] = 2;
  const int r = InsertElement(m, 0, 34, kResistor, 3, "1k");
  w->RefreshCircuit();
  const Bitmap numbered = circuit.Snapshot();
  w->EraseLabel(r);
  // The number brings its own leading space, hence the two spaces in the caption.
  EXPECT_EQ(w->Label1.Caption, "Probe  3 removed");
  EXPECT_EQ(m.ProbeKind[3], 0);
  EXPECT_EQ(m.Elements[r].Label, 0);
  // Removing a probe also marks the results for another computation, besides freeing its number
  // for MakeNextLabel.
  EXPECT_NE(m.Recompute, 0);
  EXPECT_FALSE(circuit.Snapshot().Pixels == numbered.Pixels);  // the number box is gone
}

TEST_F(EditorTest, RefreshDrawsDotsTerminalsAndTheListing) {
  m.Prefs[0] = 1;
  w->RefreshCircuit();
  // Dots at x = 300 .. 7920 (14 columns) and y = 600 .. 3900 (6 rows).
  EXPECT_EQ(circuit.Count(Op::PSet), 14 * 6);
  EXPECT_EQ(circuit.Point(300, 600), kBlack);

  InsertElement(m, 0, 34, kResistor, 0, "1k");
  // With the list box visible, one refresh both fills the listing and paints the circuit. The box
  // must therefore be made visible, and its mode set, before the call.
  w->LstBox.Visible = true;
  w->ListMode = 1;
  w->RefreshCircuit();
  ASSERT_GE(w->LstBox.Lines.size(), 3u);
  EXPECT_EQ(w->LstBox.Lines[0], "--- Netlist ----");
  EXPECT_EQ(w->LstBox.Lines.back(), " ");
  EXPECT_EQ(circuit.Count(Op::PaintPicture), 1);  // the circuit is drawn beneath the listing

  circuit.ClearOps();
  w->CircuitPaint();  // skipped while the listing is up
  EXPECT_EQ(circuit.Count(Op::Cls), 0);
}

TEST_F(EditorTest, SubcircuitTerminalsAreFilledCircles) {
  // Choosing the size opens the subcircuit and draws it, so no refresh is needed before looking at
  // the circles.
  w->NewSubSizeClick(1);  // 4 nodes
  std::vector<std::pair<double, double>> centres;
  for (auto* c : circuit.OpsOf(Op::Circle)) {
    centres.push_back({c->X1, c->Y1});
    // For a circle the recorded X2 is the radius.
    EXPECT_DOUBLE_EQ(c->X2, 45);
    EXPECT_EQ(c->Fill, FillStyle::Solid);
  }
  // Two terminals on the left side and two on the right, each side from top to bottom. The vectors
  // are compared in order, so a missing, extra or reordered circle fails.
  std::vector<std::pair<double, double>> expected = {
      {300, 600}, {300, 2400}, {2700, 600}, {2700, 2400}};
  EXPECT_EQ(centres, expected);
}

}  // namespace
}  // namespace cirvo::test
