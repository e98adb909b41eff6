/*
 * Drives the editor's value box, status line, double-click and pop-up menu, and checks what they
 * do to the selected element. Elements enter the model m through Place or straight through
 * InsertElement, and an arrow click then makes one of them the selected row that the handlers of w
 * work on. Results are read back from m, from the captions, and from the recording host, view and
 * circuit, which stand for message boxes, windows and drawing. The order matters: selecting comes
 * before typing or double-clicking, and status codes or flags are reset before the step that
 * should set them.
 */
#include <gtest/gtest.h>

#include "editor/editor_fixture.h"
#include "sources/gen_catalogue.h"

namespace cirvo::test {
namespace {

class PropertiesTest : public EditorTest {
 protected:
  // Selects the element at loc with a click of the arrow tool.
  void Select(int loc) {
    Tool(0);
    float x, y;
    FrmMain::ElementCentre(loc, x, y);
    Click(x, y);
  }
  // Puts the whole new text in the box and then calls the change handler by hand, so one call
  // stands for the box's state after one keystroke.
  void Type(const std::string& text) {
    w->Text2.Text = text;
    w->Text2Change();
  }
  std::string LastMessage() const {
    return host.MessageBoxes.empty() ? std::string("<none>") : host.MessageBoxes.back().Text;
  }
};

TEST_F(PropertiesTest, TypingAValueRewritesTheElementAtEveryKeystroke) {
  Place(2, 34);
  // Place may have set both flags, so they are cleared here; finding them true at the end then
  // proves that typing set them.
  m.Unsaved = false;
  m.NeedsAnalysis = false;
  for (const char* text : {"4", "4k", "4k7"}) {
    // Forgets the earlier drawing, so the prints found below belong to this keystroke alone.
    circuit.ClearOps();
    Type(text);
    EXPECT_EQ(m.ElementText[1], text);
    auto prints = circuit.OpsOf(RecordingSurface::OpKind::Print);
    // Must be an ASSERT: back() on an empty list is undefined.
    ASSERT_FALSE(prints.empty());
    EXPECT_EQ(prints.back()->Text, text);
    EXPECT_EQ(prints.back()->Colour, kBlack);
  }
  EXPECT_TRUE(m.Unsaved);
  EXPECT_TRUE(m.NeedsAnalysis);
}

TEST_F(PropertiesTest, TextChangesThatAreIgnored) {
  Place(2, 34);
  Type("1k");
  // Empty, unchanged, with the probe tool, or right after a redraw.
  Type("");
  EXPECT_EQ(m.ElementText[1], "1k");
  // Cleared after the first "1k" so that typing the same text again can be seen to leave the
  // circuit unmodified.
  m.Unsaved = false;
  Type("1k");
  EXPECT_FALSE(m.Unsaved);
  w->CurrentTool = 12;
  Type("2k");
  EXPECT_EQ(m.ElementText[1], "1k");
  w->CurrentTool = 0;
  // The flag swallows one change and is reset by it: "3k" is lost, the flag reads false, and "3k3"
  // then gets through.
  w->SuppressNext = true;
  Type("3k");
  EXPECT_EQ(m.ElementText[1], "1k");
  EXPECT_FALSE(w->SuppressNext);
  Type("3k3");
  EXPECT_EQ(m.ElementText[1], "3k3");
}

// One element and the status line it should give. probeKind is stored under the number in label,
// and boxEnabled tells whether the value box may be edited.
struct InfoCase {
  int kind, loc, label, probeKind;
  const char* text;
  const char* line;
  bool boxEnabled;
};

class InfoLineTest : public PropertiesTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoLineTest, ShowsWhatTheElementIs) {
  const InfoCase& c = GetParam();
  m.ProbeKind[c.label] = static_cast<int16_t>(c.probeKind);
  InsertElement(m, 0, c.loc, c.kind, c.label, c.text);
  Select(c.loc);
  EXPECT_EQ(w->Label1.Caption, c.line);
  EXPECT_EQ(w->Text2.Enabled, c.boxEnabled);
  // For a disabled box the expected text is empty, so nothing left from an earlier selection may
  // remain in it.
  EXPECT_EQ(w->Text2.Text, c.boxEnabled ? c.text : "");
}

// Label 0 adds no prefix. Label 1 with probe kind 2 gives "Probe  V 1", and label 2 with kind 3
// gives "Probe  I 2". The voltage source has probe kind 2 on label 7 and still reads "Label   7",
// so a probe kind alone does not make the line say "Probe".
INSTANTIATE_TEST_SUITE_P(
    Kinds, InfoLineTest,
    ::testing::Values(
        InfoCase{kWire, 34, 0, 0, "", "Line", false},
        InfoCase{kGround, -34, 0, 0, "", "Ground", false},
        InfoCase{kLabelLink, -34, 0, 0, "A", "Link to label : ", true},
        InfoCase{kText, 34, 0, 0, "note", "Enter text : ", true},
        InfoCase{kResistor, 34, 0, 0, "1k", "R ( 1 -   2 )   R1", true},
        InfoCase{kCapacitor, 34, 1, 2, "1u", "Probe  V 1 :  C ( 1 -   2 )   C1", true},
        InfoCase{kInductor, 34, 2, 3, "1m", "Probe  I 2 :  L ( 1 -   2 )   L1", true},
        InfoCase{kVoltageSource, -34, 7, 2, "Sine1", "Label   7 :  V ( 1 -   2 )   VS1", true},
        InfoCase{kControlledCurrent, 34, 0, 0, "2,1", "i ( 1 -   2 )   G1", true}));

// The reference a sweep takes follows the rows: deleting an element renumbers the later ones of
// its kind, and the status line shows the present one.
TEST_F(PropertiesTest, StatusLineShowsThePresentReferenceOfTheSelectedElement) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  InsertElement(m, 0, 38, kCapacitor, 0, "1u");
  InsertElement(m, 0, 42, kResistor, 0, "2k");
  Select(42);
  // The last four characters are two spaces and a two-character reference. A caption shorter than
  // that would make size() - 4 wrap around and substr throw.
  EXPECT_EQ(w->Label1.Caption.substr(w->Label1.Caption.size() - 4), "  R2");
  // Rows count from 1, so this takes the resistor at 34. The one at 42 is then the first of its
  // kind and turns from R2 into R1, while the capacitor stays C1 because references are counted
  // per kind.
  RemoveRows(m, 1);
  Select(42);
  EXPECT_EQ(w->Label1.Caption.substr(w->Label1.Caption.size() - 4), "  R1");
  Select(38);
  EXPECT_EQ(w->Label1.Caption.substr(w->Label1.Caption.size() - 4), "  C1");
}

// Uses label 1 with probe kind 2, which reads "Probe  V 1" in the main circuit; with CurrentSub at
// 1 the same pair has to read as a plain label. The element goes into part 1, not 0, to be in the
// subcircuit being edited.
TEST_F(PropertiesTest, LabelsInsideASubcircuitAreLabelsNotProbes) {
  m.SubSize[1] = 1;
  m.CurrentSub = 1;
  m.ProbeKind[1] = 2;
  InsertElement(m, 1, 34, kResistor, 1, "1k");
  Select(34);
  EXPECT_EQ(w->Label1.Caption.substr(0, 13), "Label   1 :  ");
}

// An element and the text of its properties box; a null message means that no box may appear.
struct MessageCase {
  int kind;
  const char* text;
  const char* message;
};

class PropertiesMessageTest : public PropertiesTest,
                              public ::testing::WithParamInterface<MessageCase> {};

TEST_P(PropertiesMessageTest, DoubleClickShowsThePropertiesInWords) {
  const MessageCase& c = GetParam();
  InsertElement(m, 0, 34, c.kind, 0, c.text);
  Select(34);
  w->CircuitDblClick();
  if (c.message == nullptr) {
    EXPECT_TRUE(host.MessageBoxes.empty());
  } else {
    // Stops the test here when the count is wrong, since the lines below index the first box.
    ASSERT_EQ(host.MessageBoxes.size(), 1u);
    EXPECT_EQ(host.MessageBoxes[0].Text, c.message);
    EXPECT_EQ(host.MessageBoxes[0].Title, "Component Properties");
    EXPECT_EQ(host.MessageBoxes[0].Buttons, MsgButtons::Ok);
  }
  // Expected for the wire, ground and text cases as well, although they show no box.
  EXPECT_TRUE(m.NeedsAnalysis);
}

// The value splits at the comma. "10u,1.5" is 10u with an initial value of 1.5 V, and plain "10u"
// falls back to 0 V. For the diode "1,3" means Ron 1 and driver 3; for the controlled current
// "2,-3" means a factor of 2 and label -3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PropertiesMessageTest,
    ::testing::Values(
        MessageCase{kResistor, "4k7", "Resistor , R = 4k7 Ohm  \r\n"},
        MessageCase{kCapacitor, "10u", "Capacitor, C = 10u\r\nInitial value is  0 V\r\n"},
        MessageCase{kCapacitor, "10u,1.5", "Capacitor, C = 10u\r\nInitial value is  1.5 V\r\n"},
        MessageCase{kInductor, "2m,0", "Inductor,  L = 2m\r\nInitial value is  0 A\r\n"},
        MessageCase{kDiode, "1,3",
                    "Diode or Switch, Ron = 1 Ohm  \r\nDriver = 3   See help file\r\n"},
        MessageCase{kControlledCurrent, "2,-3",
                    "Controlled Current source is 2 times the\r\n"
                    "Current through Element with Label -3\r\n"},
        MessageCase{kControlledVoltage, "10,2",
                    "Controlled Voltage  source is 10 times the\r\n"
                    "Voltage over Element with Label 2\r\n"},
        MessageCase{kWire, "", nullptr}, MessageCase{kGround, "", nullptr},
        MessageCase{kText, "hello", nullptr}));

TEST_F(PropertiesTest, ProbeAndVariableAreAddedToTheMessage) {
  m.ProbeKind[4] = 2;
  InsertElement(m, 0, 34, kResistor, 4, "1k");
  Select(34);
  // Holds a row number: 1 is the resistor just inserted. The message then gets its parts in a
  // fixed order, value, probe, variable, and the last one has no line end.
  m.VariableElement = 1;
  w->CircuitDblClick();
  EXPECT_EQ(LastMessage(),
            "Resistor , R = 1k Ohm  \r\nHas Voltage probe nr 4\r\nAnd is Variable in 5% steps");
}

TEST_F(PropertiesTest, SourcesOpenTheirGeneratorSetUp) {
  InsertElement(m, 0, -17, kVoltageSource, 0, "S");
  InsertElement(m, 0, -18, kVoltageSource, 0, "Xyzzy1");
  InsertElement(m, 0, -19, kCurrentSource, 0, "Sine1");
  InsertElement(m, 0, -20, kVoltageSource, 0, "Wave");
  InsertElement(m, 0, -21, kVoltageSource, 0, "Pwm2");

  // Five sources are present at this point. The double-click stops with code 20 before any window
  // is opened.
  Select(-17);
  w->CircuitDblClick();
  EXPECT_EQ(m.StatusCode, 20);
  EXPECT_TRUE(view.Calls.empty());
  w->DeleteMe(1);  // four sources are the most a circuit can drive

  // Reset before the next double-click, so that the code checked below can only come from that
  // one.
  m.StatusCode = 0;
  Select(-18);
  w->CircuitDblClick();
  EXPECT_EQ(m.StatusCode, 12);
  // The name is reported in capitals and without its number: "Xyzzy1" becomes "XYZZY".
  EXPECT_EQ(m.StatusDetail, "XYZZY");

  m.StatusCode = 0;
  Select(-19);
  w->CircuitDblClick();
  ASSERT_EQ(view.Calls.size(), 1u);
  EXPECT_EQ(view.Calls[0], "ShowGeneratorDialog");
  // Here the number stays, since it belongs to the name under which the generator is kept.
  EXPECT_EQ(m.EditGenName, "SINE1");
  EXPECT_GE(m.EditGen, 1);

  Select(-20);
  w->CircuitDblClick();
  EXPECT_EQ(view.Calls.back(), "ShowWaveEditor");
  // The number at the end of the name picks the track: "Wave" has none and gets 1, "Pwm2" gets 2.
  EXPECT_EQ(m.WaveTrack, 1);
  Select(-21);
  w->CircuitDblClick();
  EXPECT_EQ(m.WaveTrack, 2);
  EXPECT_TRUE(host.MessageBoxes.empty());
}

TEST_F(PropertiesTest, PropertiesWaitWhileABoxIsOnTheCanvas) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  Select(34);
  // State 2 means a box stands on the canvas; it is set directly, without drawing one. The
  // resistor is selected, so the box is what holds the message back.
  w->SelectState = 2;
  w->CircuitDblClick();
  EXPECT_TRUE(host.MessageBoxes.empty());
}

TEST_F(PropertiesTest, RenamingASourceMovesItsSlotOnlyWithinItsGeneratorKind) {
  InsertElement(m, 0, -17, kVoltageSource, 0, "Sine1");
  m.Generators[1].Setting = {"SINE1", "50", "0", "1", "0"};
  Select(-17);
  // Sine1 to Sine2 stays within one generator kind, so the slot takes the new name, in capitals,
  // and goes on serving the source.
  Type("Sine2");
  EXPECT_EQ(m.Generators[1].Setting[0], "SINE2");
  // Step is another kind: the element takes the new text, but the slot keeps SINE2 and the
  // settings that go with it.
  Type("Step1");
  EXPECT_EQ(m.Generators[1].Setting[0], "SINE2");
  EXPECT_EQ(m.ElementText[1], "Step1");
}

TEST_F(PropertiesTest, PopupWithNothingUnderItOffersOnlyPaste) {
  w->CircuitMouseDown(kRightButton, 0, 3000, 2400);
  w->CircuitMouseUp(kRightButton, 0, 3000, 2400);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(w->mnuPop[i].Enabled, i == 3) << i;
  EXPECT_EQ(w->mnuPop[5].Caption, "Make Variable");
}

TEST_F(PropertiesTest, MakeVariableTogglesOnAResistorAndClearsOtherwise) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  InsertElement(m, 0, 36, kDiode, 0, "1");
  w->RefreshCircuit();
  Select(34);
  w->MnuPopClick(5);
  EXPECT_EQ(m.VariableElement, 1);
  const int arrowLines = circuit.Count(RecordingSurface::OpKind::Line);
  // Counts the line operations the surface holds at this moment; the three expected are those of
  // the arrow that marks the variable element.
  EXPECT_EQ(arrowLines, 3);
  // The pop-up now offers to remove it.
  view.OnPopup = [&] { EXPECT_EQ(w->mnuPop[5].Caption, "Remove variable"); };
  Select(34);
  w->CircuitMouseDown(kRightButton, 0, 1200, 1200);
  w->CircuitMouseUp(kRightButton, 0, 1200, 1200);
  w->MnuPopClick(5);
  EXPECT_EQ(m.VariableElement, 0);

  Select(34);
  w->MnuPopClick(5);
  ASSERT_EQ(m.VariableElement, 1);
  // Choosing the item on a diode clears the variable resistor and does not make the diode
  // variable.
  Select(36);
  w->MnuPopClick(5);
  EXPECT_EQ(m.VariableElement, 0);

  // With VarGen at 1 the same click that worked on the resistor before leaves no variable element.
  m.VarGen = 1;
  Select(34);
  w->MnuPopClick(5);
  EXPECT_EQ(m.VariableElement, 0);
}

TEST_F(PropertiesTest, PopupItemsReachTheEditCommands) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  Select(34);
  w->MnuPopClick(2);  // Copy
  EXPECT_EQ(host.Clipboard.substr(0, 13), "Cirvo circuit");
  w->MnuPopClick(4);  // Duplicate
  EXPECT_EQ(Rows(), 2);
  w->MnuPopClick(1);  // Cut of the duplicate, now selected
  EXPECT_EQ(Rows(), 1);
  w->MnuPopClick(7);  // Properties: nothing selected after the cut
  EXPECT_TRUE(host.MessageBoxes.empty());
}

TEST_F(PropertiesTest, CanBeVariableKinds) {
  // Indexed by element kind; entry 0 is a filler because the loop starts at 1. Kinds 2, 3, 4, 8
  // and 9 can be variable.
  const bool expected[13] = {false, false, true, true,  true,  false, false,
                             false, true,  true, false, false, false};
  for (int k = 1; k <= 12; ++k) {
    m.Elements[1].Kind = static_cast<int16_t>(k);
    EXPECT_EQ(FrmMain::CanBeVariable(m, 1), expected[k]) << k;
  }
}

// A source whose generator got its slot (the generator dialog gives it one when it opens) but
// was never set up (the dialog was left without "OK, use this ") gives 0 when swept: the status
// line says so as the sweep starts, and no longer once the generator has its settings.
TEST_F(PropertiesTest, ASweepNamesASourceWhoseGeneratorIsNotSetUp) {
  InsertElement(m, 0, -17, kVoltageSource, 0, "Sine1");
  // No slot carries a name after this, so the SINE1 found below must have been written by
  // WhichGenerator.
  for (auto& g : m.Generators) g.Setting = {"*", "", "", "", ""};
  m.EditGenName = "SINE1";
  const int slot = WhichGenerator(m, 0);
  ASSERT_GE(slot, 1);
  ASSERT_EQ(m.Generators[slot].Setting[0], "SINE1");
  EXPECT_EQ(UnsetGeneratorHint(m), "Sine1 is not set up: double-click the source");
  w->ItemScoopjeClick();
  EXPECT_EQ(w->Label1.Caption, "Sine1 is not set up: double-click the source");
  // Emptied so that the second sweep has to write the hint itself.
  w->Label1.Caption.clear();
  w->ItemFrequencyClick();
  EXPECT_EQ(w->Label1.Caption, "Sine1 is not set up: double-click the source");

  m.Generators[slot].Setting = {"SINE1", "50", "0", "1", "0"};
  // A marker text: if it survives the click, the sweep start left the line alone because there was
  // no hint to show.
  w->Label1.Caption = "before";
  w->ItemScoopjeClick();
  EXPECT_EQ(w->Label1.Caption, "before");
  EXPECT_EQ(UnsetGeneratorHint(m), "");
}

}  // namespace
}  // namespace cirvo::test
