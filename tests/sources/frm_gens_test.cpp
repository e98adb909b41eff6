/*
 * Drives the generator settings dialog without a window: a test puts a source into a Model, takes
 * a generator slot for it, then calls Paint and CmdOKClick and reads the captions, boxes and
 * stored settings. Model and dialog work through shared state: EditKind, EditGenName and EditGen
 * say which source is being edited, so they must be set before Paint. Paint copies from the slot
 * to the boxes, and CmdOKClick copies the boxes back. The last test checks ListWithCrLf, the
 * line-end conversion, by itself.
 */
#include "sources/frm_gens.h"

#include <gtest/gtest.h>

#include "model/notation.h"
#include "model/status.h"
#include "support/builtin_kinds.h"

namespace cirvo {
namespace {

// Setting[0] of a slot holds the upper-case name of its source, so "*" leaves the slots with a
// name that none of the sources used here has.
Model StartModel() {
  Model m;
  m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  for (auto& g : m.Generators) g.Setting[0] = "*";
  return m;
}

// Places a source and prepares the dialog as the properties command does.
void OpenFor(Model& m, const std::string& text, int kind) {
  // The location grows by 2 with each call (19, 21, 23 and so on) and is not reset between tests,
  // so two sources in one model never share a place.
  static int loc = 17;
  int row = InsertElement(m, 0, loc += 2, kind, 0, text);
  m.EditKind = int16_t(kind);
  // The name must be set before WhichGenerator runs, because that call looks for a slot under
  // EditGenName and writes the name into a newly given one.
  m.EditGenName = UpperFirst(text, 5);
  m.EditGen = int16_t(WhichGenerator(m, row));
  ASSERT_GE(m.EditGen, 1);
}

TEST(FrmGens1, FreshSineCurrentSourceShowsTheDefaultsInAmperes) {
  Model m = StartModel();
  OpenFor(m, "Sine1", kCurrentSource);
  // A newly given slot is marked with -1. Paint then fills in the defaults and sets the mark to 0,
  // as the end of this test checks.
  ASSERT_EQ(m.Generators[m.EditGen].Fresh, -1);
  FrmGens1 f(m);
  f.Load();
  f.Paint();
  EXPECT_TRUE(f.Visible);
  EXPECT_EQ(f.Kind, kGenSine);
  EXPECT_FALSE(f.ListMode);
  EXPECT_EQ(f.Label1[0].Caption, "Sine generator");
  EXPECT_EQ(f.Label1[1].Caption, "Offset + amplitude x sin(wt + phase)");
  const char* labels[4] = {"Frequency", "Phase", "Amplitude", "Offset"};
  const char* units[4] = {"Hz", "deg", "A", "A"};  // the data file's "u" is a current here
  const char* defaults[4] = {"50", "0", "1", "0"};
  // Setting a has its name in Label1[a + 1] and its unit in Label1[a + 5]. The amplitude, a = 3,
  // therefore uses labels 4 and 8.
  for (int a = 1; a <= 4; ++a) {
    EXPECT_EQ(f.Label1[a + 1].Caption, labels[a - 1]);
    EXPECT_EQ(f.Label1[a + 5].Caption, units[a - 1]);
    EXPECT_EQ(f.Text1[a].Text, defaults[a - 1]);
    EXPECT_TRUE(f.Text1[a].Visible);
    EXPECT_EQ(f.Text1[a].MaxLength, 8);
    // The defaults go into the slot during Paint, before OK is clicked.
    EXPECT_EQ(m.Generators[m.EditGen].Setting[a], defaults[a - 1]);
  }
  EXPECT_FALSE(f.Text2.Visible);
  EXPECT_EQ(f.Label2.Caption, std::to_string(m.EditGen));
  EXPECT_EQ(m.Generators[m.EditGen].Fresh, 0);
}

TEST(FrmGens1, UnitUIsVoltsForAVoltageSourceAndOnlyAsAWholeText) {
  Model m = StartModel();
  OpenFor(m, "Sine2", kVoltageSource);
  FrmGens1 f(m);
  f.Paint();
  EXPECT_EQ(f.Label1[8].Caption, "V");
  EXPECT_EQ(f.Label1[9].Caption, "V");
  // The polynomial's "per u" is a text of its own, not the unit.
  OpenFor(m, "Poly", kCurrentSource);
  // The same dialog object now shows another slot: Paint reads the Edit fields anew, so no second
  // Load is needed.
  f.Paint();
  EXPECT_EQ(f.Kind, kGenPolynomial);
  EXPECT_EQ(f.Label1[7].Caption, "per u");
  EXPECT_EQ(f.Label1[9].Caption, "A");
}

// For a list kind setting 4 is shown in Text2 in place of Text1[4], while settings 1 to 3 keep
// their boxes.
TEST(FrmGens1, StepsShowTheirListInTheMultiLineBox) {
  Model m = StartModel();
  OpenFor(m, "Step", kVoltageSource);
  FrmGens1 f(m);
  f.Paint();
  EXPECT_EQ(f.Kind, kGenSteps);
  EXPECT_TRUE(f.ListMode);
  EXPECT_TRUE(f.Text2.Visible);
  EXPECT_FALSE(f.Text1[4].Visible);
  EXPECT_EQ(f.Text2.Text, "0\r\n1,4\r\n0,5");
  EXPECT_EQ(f.Text1[1].Text, "10m");
  EXPECT_EQ(f.Label1[5].Caption, "Steps <-");

  // The next generator shown is not a list: the boxes come back.
  OpenFor(m, "Sine3", kVoltageSource);
  f.Paint();
  EXPECT_FALSE(f.ListMode);
  EXPECT_FALSE(f.Text2.Visible);
  EXPECT_TRUE(f.Text1[4].Visible);
}

// A box is shown only if the data file has a label for its setting.
TEST(FrmGens1, EmptyLabelsHideTheirBoxes) {
  Model m = StartModel();
  OpenFor(m, "Var1", kVoltageSource);
  FrmGens1 f(m);
  f.Paint();
  EXPECT_EQ(f.Kind, kGenVariableDC);
  EXPECT_TRUE(f.Text1[1].Visible);
  EXPECT_TRUE(f.Text1[2].Visible);
  EXPECT_FALSE(f.Text1[3].Visible);  // no label for the third setting
  EXPECT_FALSE(f.Text1[4].Visible);
  EXPECT_EQ(f.Label1[6].Caption, "V");
}

TEST(FrmGens1, GateControlNotesOfSines) {
  struct Case {
    const char* name;
    const char* second;
  } cases[] = {
      {"Sin#1", "has 12p gate control, input = probe 1"},
      {"Sin*1", "has 12p gate control, input = VAR"},
      {"Sin*#", "has 12p gate control, input = probe 1"},  // the "#" test comes second
      {"Sin#*", "has 12p gate control, input = probe 1"},
      {"Sine", "Offset + amplitude x sin(wt + phase)"},
      {"Clip#", "Gain x probe, kept between the limits"},  // not a sine: no gate control
  };
  for (const Case& c : cases) {
    // The six cases need a model each, since a model has four slots and the fifth source would get
    // none.
    Model m = StartModel();
    OpenFor(m, c.name, kVoltageSource);
    FrmGens1 f(m);
    f.Paint();
    EXPECT_EQ(f.Label1[1].Caption, c.second) << c.name;
  }
}

TEST(FrmGens1, RepaintRefillsFromTheSlotAndOkStores) {
  Model m = StartModel();
  OpenFor(m, "Sine", kVoltageSource);
  FrmGens1 f(m);
  f.Paint();
  f.Text1[1].Text = "1k";
  f.Paint();  // covered and shown again: the typed text is gone
  EXPECT_EQ(f.Text1[1].Text, "50");

  f.Text1[1].Text = "1k";
  f.Text1[3].Text = "2";
  // Only boxes 1 and 3 were typed into, so settings 2 and 4 receive the defaults that Paint had
  // put in their boxes. The name in Setting[0] is left alone.
  f.CmdOKClick();
  EXPECT_FALSE(f.Visible);
  const auto& set = m.Generators[m.EditGen].Setting;
  EXPECT_EQ(set[1], "1k");
  EXPECT_EQ(set[2], "0");
  EXPECT_EQ(set[3], "2");
  EXPECT_EQ(set[4], "0");
  EXPECT_EQ(set[0], "SINE");

  // Opened again: not fresh, so the stored settings are shown rather than the defaults.
  FrmGens1 g(m);
  g.Paint();
  EXPECT_EQ(g.Text1[1].Text, "1k");
  g.Text1[1].Text = "7";
  // Close drops what was typed, so the slot keeps "1k" and not "7".
  g.Close();
  EXPECT_EQ(m.Generators[m.EditGen].Setting[1], "1k");
}

TEST(FrmGens1, AListTypedWithLineFeedsIsStoredWithCrLf) {
  Model m = StartModel();
  OpenFor(m, "Agc", kVoltageSource);
  FrmGens1 f(m);
  f.Paint();
  EXPECT_TRUE(f.ListMode);
  EXPECT_EQ(f.Text2.Text, "0,2\r\n1,1\r\n2,0.5");
  f.Text2.Text = "0,1\n3,2\r\n5,4";
  f.Text1[4].Text = "ignored";  // hidden in list mode
  f.CmdOKClick();
  // Setting 4 comes from Text2 here. The lone line feed after "0,1" gains a carriage return, and
  // the existing CR LF is not doubled.
  EXPECT_EQ(m.Generators[m.EditGen].Setting[4], "0,1\r\n3,2\r\n5,4");
}

TEST(FrmGens1, OkOnAVariableDcSourceSetsItsValueAndTheScrollBars) {
  Model m = StartModel();
  OpenFor(m, "Var", kVoltageSource);
  // A start value unlike the typed one shows that OK really replaces it.
  m.VarSourceValue = 9;
  FrmGens1 f(m);
  int resets = 0;
  f.ResetVarScrollBars = [&] { ++resets; };
  f.Paint();
  f.Text1[1].Text = "2.2m";
  f.CmdOKClick();
  EXPECT_EQ(m.VarSourceValue, double(ParseValue("2.2m")));
  // ParseValue gives a float that is widened to double. The comparison is exact, so it would fail
  // against the double 0.0022.
  EXPECT_EQ(m.VarSourceValue, double(0.0022f));  // single precision, not 0.0022
  EXPECT_EQ(m.VarSourceStart, m.VarSourceValue);
  EXPECT_EQ(resets, 1);

  // Another kind leaves the variable source alone.
  OpenFor(m, "Const", kVoltageSource);
  f.Paint();
  f.Text1[1].Text = "5";
  f.CmdOKClick();
  EXPECT_EQ(m.VarSourceValue, double(0.0022f));
  EXPECT_EQ(resets, 1);
}

TEST(FrmGens1, WithoutASlotNothingIsWritten) {
  Model m = StartModel();
  m.EditKind = kVoltageSource;
  m.EditGenName = "SINE";
  // Slot number 0 means that the source has no slot, so OK has nowhere to store the typed "3".
  m.EditGen = 0;
  FrmGens1 f(m);
  f.Paint();
  f.Text1[1].Text = "3";
  f.CmdOKClick();
  for (const auto& g : m.Generators)
    for (int a = 1; a <= 4; ++a) EXPECT_EQ(g.Setting[a], "");
}

TEST(FrmGens1, MissingDataFileIsReportedAndTheDialogStaysEmpty) {
  Model m = StartModel();
  m.ProgramFolder = CIRVO_SOURCE_DIR "/no-such-folder";
  m.EditKind = kVoltageSource;
  m.EditGenName = "SINE";
  m.EditGen = 1;
  m.Generators[1].Setting = {"SINE", "5", "6", "7", "8"};
  // The fresh mark asks for defaults. With no data file there are none, so box 1 ends up empty and
  // does not show the stored "5".
  m.Generators[1].Fresh = -1;
  FrmGens1 f(m);
  f.Load();
  EXPECT_EQ(m.StatusCode, kStatusReadError);
  EXPECT_NE(m.StatusMessage.find("Gendata.txt"), std::string::npos);
  f.Paint();
  EXPECT_EQ(f.Kind, kGenNone);
  for (const auto& label : f.Label1) EXPECT_EQ(label.Caption, "");
  EXPECT_FALSE(f.Text1[2].Visible);
  EXPECT_EQ(f.Text1[1].Text, "");  // no defaults to give
}

// CR LF counts as one line end, while a lone CR or LF counts as one each. Empty lines and a line
// end at the close of the text are kept.
TEST(ListWithCrLf, LineEndsOfEveryKindBecomeCrLf) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a", "a"},
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"a\n\nb\n", "a\r\n\r\nb\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ListWithCrLf(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace cirvo
