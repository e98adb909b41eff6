// The about window and its circuit description: what it loads, what closing it takes back,
// that the description alone never marks the circuit unsaved, and that a description edited
// here survives a save and load.
#include "tools/frm_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "files/circuit_file.h"
#include "files/files_test_util.h"

namespace cirvo {
namespace {

TEST(FrmInfo, TextsAndLoad) {
  Model m;
  m.CircuitInfo = "Low-pass filter\nfc = 1 kHz";
  FrmInfo info(m);
  EXPECT_EQ(info.Label1.Caption, "CIRVO");
  EXPECT_EQ(info.Label2.Caption, "About this circuit :");
  EXPECT_EQ(info.Licence.Caption, "Free software under the GNU GPL, version 3 or later");
  EXPECT_EQ(info.Vers.Caption, "");
  info.ShowModal();
  EXPECT_TRUE(info.Loaded);
  EXPECT_TRUE(info.Visible);
  EXPECT_TRUE(info.Modal);
  EXPECT_EQ(info.Vers.Caption, kVersionLine);
  EXPECT_EQ(info.InfoField.Text, m.CircuitInfo);
}

// A 1 MB description without blanks froze the program for 80 s while the text box laid it
// out (15 MB, which the reader accepts, for minutes): such lines are shown broken and the
// description is kept as it is.
TEST(FrmInfo, LinesTooLongToLayOutAreShownBrokenAndKeptAsTheyAre) {
  struct Case {
    std::string info;
    bool broken;
  };
  const size_t n = FrmInfo::kLongestShownLine;
  const Case cases[] = {{std::string(n, 'x'), false},
                        {std::string(n, 'x') + "\r\n" + std::string(n, 'y'), false},
                        {std::string(n + 1, 'x'), true},
                        {"short\n" + std::string(1 << 20, 'z') + "\nend", true}};
  for (const Case& c : cases) {
    Model m;
    m.CircuitInfo = c.info;
    FrmInfo info(m);
    info.ShowModeless();
    EXPECT_EQ(info.InfoField.ReadOnly, c.broken) << c.info.size();
    EXPECT_EQ(info.InfoField.ToolTip.empty(), !c.broken);
    // Every shown line fits; taking the breaks out gives the description back.
    size_t line = 0, longest = 0;
    for (size_t i = 0; i < info.InfoField.Text.size(); ++i) {
      char ch = info.InfoField.Text[i];
      bool end = ch == '\n' || ch == '\r';
      line = end ? 0 : line + 1;
      longest = std::max(longest, line);
    }
    EXPECT_LE(longest, n);
    if (!c.broken) {
      EXPECT_EQ(info.InfoField.Text, c.info);
    }
    auto withoutLineFeeds = [](std::string t) {
      t.erase(std::remove(t.begin(), t.end(), '\n'), t.end());
      return t;
    };
    EXPECT_EQ(withoutLineFeeds(info.InfoField.Text), withoutLineFeeds(c.info));
    info.InfoField.Text = "typed";  // cannot happen in the read-only box; nothing is taken
    info.Unload();
    EXPECT_EQ(m.CircuitInfo, c.broken ? c.info : "typed");
  }
}

TEST(FrmInfo, ClosingTakesTheDescriptionBackWithoutMarkingTheCircuitUnsaved) {
  for (bool unsaved : {false, true}) {
    SCOPED_TRACE(unsaved);
    Model m;
    m.CircuitInfo = "old";
    m.Unsaved = unsaved;
    FrmInfo info(m);
    info.ShowModal();
    info.InfoField.Text = "first line\nsecond, with a comma\n\nfourth";
    EXPECT_EQ(m.CircuitInfo, "old");  // nothing is taken back while the window is open
    info.Unload();
    EXPECT_EQ(m.CircuitInfo, "first line\nsecond, with a comma\n\nfourth");
    EXPECT_EQ(m.Unsaved, unsaved);
    EXPECT_EQ(info.InfoField.Text, "");
    EXPECT_FALSE(info.Visible);
    EXPECT_FALSE(info.Loaded);
    info.Unload();  // closing again changes nothing
    EXPECT_EQ(m.CircuitInfo, "first line\nsecond, with a comma\n\nfourth");
  }
}

TEST(FrmInfo, ClearingTheFieldEmptiesTheDescription) {
  Model m;
  m.CircuitInfo = "something";
  FrmInfo info(m);
  info.ShowModeless();
  EXPECT_FALSE(info.Modal);
  info.InfoField.Text.clear();
  info.Unload();
  EXPECT_EQ(m.CircuitInfo, "");
  EXPECT_FALSE(m.Unsaved);
}

TEST(FrmInfo, EditedDescriptionSurvivesSaveAndLoad) {
  testing::ScratchFolder dir;
  Model m = testing::StartModel();
  m.CircuitPath = dir.File("desc.ckt");
  FrmInfo info(m);
  info.ShowModal();
  info.InfoField.Text = "Line one\nLine two, with a comma\nLine three";
  info.Unload();
  SaveCircuit(m);
  ASSERT_EQ(m.StatusCode, 0);
  Model back = testing::StartModel();
  back.CircuitPath = m.CircuitPath;
  LoadCircuit(back);
  ASSERT_EQ(back.StatusCode, 0);
  EXPECT_EQ(back.CircuitInfo, "Line one\nLine two, with a comma\nLine three");
  FrmInfo again(back);
  again.ShowModal();
  EXPECT_EQ(again.InfoField.Text, back.CircuitInfo);
}

struct InfoWatcher : FileMenuView {
  int Shown = 0;
  void ShowCircuitInfo() override { ++Shown; }
};

TEST(FrmInfo, WhenTheWindowOpensByItself) {
  EXPECT_FALSE(FrmInfo::ShowsAfterLoad("ab"));
  EXPECT_TRUE(FrmInfo::ShowsAfterLoad("abc"));
  EXPECT_FALSE(FrmInfo::ShowsAtStart("abcde"));
  EXPECT_TRUE(FrmInfo::ShowsAtStart("abcdef"));
  // Loading a circuit opens the window for a description of 3 characters or more.
  testing::ScratchFolder dir;
  for (const std::string& text : {std::string("ab"), std::string("abc")}) {
    SCOPED_TRACE(text);
    Model m = testing::StartModel();
    m.CircuitPath = dir.File("c.ckt");
    m.CircuitInfo = text;
    SaveCircuit(m);
    ASSERT_EQ(m.StatusCode, 0);
    Model loaded = testing::StartModel();
    loaded.CircuitPath = m.CircuitPath;
    InfoWatcher watcher;
    FileServices services;
    services.View = &watcher;
    services.WindowPainted = true;
    LoadCircuit(loaded, services);
    EXPECT_EQ(watcher.Shown, FrmInfo::ShowsAfterLoad(text) ? 1 : 0);
  }
}

TEST(FrmInfo, AWindowLeftOpenOverAReplacedCircuitDoesNotOverwriteIt) {
  Model m;
  m.CircuitPath = "/tmp/first.ckt";
  m.CircuitInfo = "first circuit";
  FrmInfo info(m);
  info.ShowModeless();
  info.InfoField.Text = "edited for the first circuit";
  // Another circuit is loaded while the window stays open.
  m.CircuitPath = "/tmp/second.ckt";
  m.CircuitInfo = "second circuit";
  info.Unload();
  EXPECT_EQ(m.CircuitInfo, "second circuit");

  info.ShowModeless();
  info.InfoField.Text = "stale";
  m.CircuitPath = "/tmp/third.ckt";
  m.CircuitInfo = "abc";
  info.ShowModeless();  // shown again for the new circuit: its own description
  EXPECT_EQ(info.InfoField.Text, "abc");
  info.InfoField.Text = "abc, edited";
  info.Unload();
  EXPECT_EQ(m.CircuitInfo, "abc, edited");
  EXPECT_FALSE(m.Unsaved);
}

}  // namespace
}  // namespace cirvo
