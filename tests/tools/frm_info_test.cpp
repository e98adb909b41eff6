// The about window and its circuit description: what it loads, what closing it takes back,
// that the description alone never marks the circuit unsaved, and that a description edited
// here survives a save and load.
#include "tools/frm_info.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(info.Vers.Caption, "");
  info.ShowModal();
  EXPECT_TRUE(info.Loaded);
  EXPECT_TRUE(info.Visible);
  EXPECT_TRUE(info.Modal);
  EXPECT_EQ(info.Vers.Caption, kVersionLine);
  EXPECT_EQ(info.InfoField.Text, m.CircuitInfo);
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
