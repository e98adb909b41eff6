// What a new user is shown: the text box's hint for the selected element, the Getting Started
// page offered once at the very first start, and the examples folder from the File menu.
#include "editor/getting_started.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/editor_fixture.h"
#include "editor/value_box_hint.h"
#include "files/file_menu.h"
#include "model/model.h"
#include "sources/gen_catalogue.h"

namespace cirvo::test {
namespace {

TEST(ValueBoxHint, EveryKindWithATextSaysWhatItTakesAndTheOthersSayNothing) {
  struct Case {
    int kind;
    const char* placeholderHas;  // in the placeholder
    const char* tipHas;          // in the tooltip
  } cases[] = {
      {kResistor, "4.7k", "ohm"},
      {kCapacitor, "10u", "initial voltage"},
      {kInductor, "2m", "initial current"},
      {kDiode, "options", "1ST"},
      {kVoltageSource, "Sine1", "Steps1"},
      {kCurrentSource, "Sine1", "Steps1"},
      {kControlledVoltage, "10,2", "-2"},
      {kControlledCurrent, "10,2", "-2"},
      {kLabelLink, "A", "link"},
      {kText, "text", "text"},
      {kContinuation, "@", "@"},
      {25, "@", "@"},
      {kLastInstance, "@", "@"},
  };
  for (const Case& c : cases) {
    const ValueBoxHint hint = ValueBoxHintFor(c.kind);
    EXPECT_NE(hint.Placeholder.find(c.placeholderHas), std::string::npos) << c.kind;
    EXPECT_NE(hint.ToolTip.find(c.tipHas), std::string::npos) << c.kind;
    // The box is 3180 twips wide: a longer placeholder would be cut off.
    EXPECT_LE(hint.Placeholder.size(), 26u) << c.kind;
  }
  for (int kind : {0, int(kWire), int(kGround), 13, 23, 32, -1}) {
    EXPECT_TRUE(ValueBoxHintFor(kind).Placeholder.empty()) << kind;
    EXPECT_TRUE(ValueBoxHintFor(kind).ToolTip.empty()) << kind;
  }
}

class FirstHour : public EditorTest {};

TEST_F(FirstHour, TheSourceHintNamesTwoGeneratorKindsThatExist) {
  // The name is what a new user cannot guess, so the examples must pick real kinds: a sine
  // and the steps generator.
  GenCatalogue catalogue;
  ASSERT_TRUE(LoadGenCatalogue(m, catalogue)) << m.GenDataError;
  const std::string tip = ValueBoxHintFor(kVoltageSource).ToolTip;
  struct Example {
    std::string name, kindName;
  } examples[] = {{"Sine1", "Sine generator"}, {"Steps1", "Steps generator"}};
  for (Example& e : examples) {
    EXPECT_NE(tip.find(e.name), std::string::npos) << e.name;
    std::string name = e.name;
    const int kind = GenKindOf(m, name);
    ASSERT_GT(kind, 0) << e.name;
    EXPECT_EQ(catalogue.GenText(kind, 0), e.kindName) << e.name;
  }
}

TEST_F(FirstHour, TheBoxHintFollowsTheSelectionAndGoesForAWireOrAMessage) {
  Place(6, -17);  // a voltage source: the box is empty, the hint asks for a generator name
  EXPECT_TRUE(w->Text2.Enabled);
  EXPECT_TRUE(w->Text2.Text.empty());
  EXPECT_EQ(w->Text2.Placeholder, ValueBoxHintFor(kVoltageSource).Placeholder);
  EXPECT_EQ(w->Text2.ToolTip, ValueBoxHintFor(kVoltageSource).ToolTip);
  Place(2, 18);
  EXPECT_EQ(w->Text2.Placeholder, ValueBoxHintFor(kResistor).Placeholder);
  Place(1, 34);  // a wire: "Line", the box is off and says nothing
  EXPECT_EQ(w->Label1.Caption, "Line");
  EXPECT_FALSE(w->Text2.Enabled);
  EXPECT_TRUE(w->Text2.Placeholder.empty());
  EXPECT_TRUE(w->Text2.ToolTip.empty());
  Place(3, -18);
  EXPECT_EQ(w->Text2.ToolTip, ValueBoxHintFor(kCapacitor).ToolTip);
  // A status message takes the line: the box is empty then, and no hint may suggest typing.
  m.StatusCode = 12;
  w->Timer1Timer();
  EXPECT_EQ(m.SelectedRow, 0);
  EXPECT_TRUE(w->Text2.Placeholder.empty());
  EXPECT_TRUE(w->Text2.ToolTip.empty());
}

TEST_F(FirstHour, TheFirstStartOffersThePageOnceAndADeclineIsKept) {
  EXPECT_TRUE(FrmMain::IsFirstStart(host));
  host.MessageBoxAnswers.push_back(MsgResult::No);
  m.NeedsAnalysis = true;
  w->OfferGettingStarted();
  ASSERT_EQ(host.MessageBoxes.size(), 1u);
  EXPECT_EQ(host.MessageBoxes[0].Title, "Getting Started");
  EXPECT_EQ(host.MessageBoxes[0].Buttons, MsgButtons::YesNo);
  EXPECT_TRUE(host.HelpPages.empty());
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", kGettingStartedKey, "-"), "0");
  EXPECT_TRUE(m.NeedsAnalysis);
  // Never again, also not at the next start.
  w->OfferGettingStarted();
  EXPECT_FALSE(FrmMain::IsFirstStart(host));
  EXPECT_EQ(host.MessageBoxes.size(), 1u);
}

TEST_F(FirstHour, YesOpensThePageAndIsKeptToo) {
  host.MessageBoxAnswers.push_back(MsgResult::Yes);
  w->OfferGettingStarted();
  ASSERT_EQ(host.HelpPages.size(), 1u);
  EXPECT_EQ(host.HelpPages[0], "getting_started.html");
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", kGettingStartedKey, "-"), "1");
  EXPECT_FALSE(FrmMain::IsFirstStart(host));
}

TEST_F(FirstHour, AnyEarlierRunMeansNoQuestion) {
  // What a run before this feature existed leaves behind: the recent files written at quit, or
  // the preferences, or the folder of a saved circuit.
  for (const char* key : {"MRU0", "Dots", "PadNaam"}) {
    FakeHost earlier;
    earlier.SaveSetting("Cirvo", "Prefs", key, "");
    EXPECT_FALSE(FrmMain::IsFirstStart(earlier)) << key;
  }
  host.SaveSetting("Cirvo", "Prefs", "MRU0", "");
  w->OfferGettingStarted();
  EXPECT_TRUE(host.MessageBoxes.empty());
}

TEST_F(FirstHour, HelpGettingStartedSaysSorryWithoutThePage) {
  w->GettingStartedClick();
  EXPECT_EQ(host.HelpPages, std::vector<std::string>{"getting_started.html"});
  EXPECT_TRUE(host.MessageBoxes.empty());
  host.HelpResult = false;
  w->GettingStartedClick();
  ASSERT_EQ(host.MessageBoxes.size(), 1u);
  EXPECT_EQ(host.MessageBoxes[0].Title, "Sorry ...");
}

TEST_F(FirstHour, OpenExampleStartsInTheExamplesFolderAndLoads) {
  host.ProgramFolderText = std::string(CIRVO_SOURCE_DIR) + "/data";
  const std::string examples = host.ProgramFolderText + "/examples";
  host.AnswerFile(examples + "/rc_lowpass.ckt");
  w->OpenExampleClick();
  ASSERT_EQ(host.FileDialogs.size(), 1u);
  EXPECT_EQ(host.FileDialogs[0].StartFolder, examples);
  EXPECT_FALSE(host.FileDialogs[0].Save);
  EXPECT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.CircuitPath, examples + "/rc_lowpass.ckt");
  EXPECT_EQ(w->Caption, "CIRVO:   rc_lowpass");
  // "&Open" itself still starts in the circuit's folder; without an examples folder the
  // example dialog does too.
  host.AnswerCancel();
  w->MnuFileClick(kFileOpen);
  host.ProgramFolderText = "/nonexistent-cirvo-data";
  host.AnswerCancel();
  w->OpenExampleClick();
  ASSERT_EQ(host.FileDialogs.size(), 3u);
  EXPECT_EQ(host.FileDialogs[1].StartFolder, host.FileDialogs[2].StartFolder);
  EXPECT_EQ(host.FileDialogs[1].Title, " Which File ?");
}

}  // namespace
}  // namespace cirvo::test
