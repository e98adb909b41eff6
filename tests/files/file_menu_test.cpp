// The File menu: the save question and its answers, the file dialog, the caption, failed loads
// and saves, and unexpected errors.
#include "files/file_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/files_test_util.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"
#include "support/fake_host.h"

namespace cirvo {
namespace {

using testing::ReadAll;
using testing::ScratchFolder;
using testing::StartModel;
using testing::WriteAll;

// Stands in for the window and records what FileMenu asks of it. Calls keeps the order of the
// window actions; captions go into a list of their own, so a test can compare the action order
// exactly but can't see where a caption fell between the actions.
struct MenuView : FileMenuView {
  std::vector<std::string> Calls;
  std::vector<std::string> Captions;
  void CloseSweepWindows() override { Calls.push_back("close sweeps"); }
  void RedrawCircuit() override { Calls.push_back("redraw"); }
  void SetCaption(const std::string& caption) override { Captions.push_back(caption); }
  void SelectArrowTool() override { Calls.push_back("arrow"); }
  void ReturnToMainCircuit() override { Calls.push_back("main circuit"); }
  bool Called(const std::string& what) const {
    return std::find(Calls.begin(), Calls.end(), what) != Calls.end();
  }
};

// Members are built in this order: files holds on to m, host and view, so it has to stay below
// them, and dir comes first because the constructor body takes paths from it.
struct MenuFixture {
  ScratchFolder dir;
  FakeHost host;
  MenuView view;
  Model m = StartModel();
  FileMenu files{m, host, view};

  MenuFixture() {
    // The generator kinds come from the source tree; the program folder is the scratch folder.
    EnsureGenData(m);
    // With the path cleared and ProgramFolder on the scratch folder, NewCircuit names the circuit
    // Untitled.ckt in there, which the first test asserts. Both have to be set before that call.
    m.CircuitPath.clear();
    m.ProgramFolder = dir.Path();
    NewCircuit(m);
    // A small edited circuit.
    InsertElement(m, 0, 18, kResistor, 0, "1k");
    // These two elements make PartEnd[7] 2 and put the resistor in Elements[1]; later tests use
    // both values to tell this circuit from another. They also leave the circuit marked unsaved.
    InsertElement(m, 0, -18, kCapacitor, 1, "10u");
    m.ProbeKind[1] = 2;
  }
  std::string Untitled() const { return dir.File("Untitled.ckt"); }
};

TEST(FileMenu, SaveOfAnUntitledCircuitAsksForANameAndCancelChangesNothing) {
  MenuFixture f;
  ASSERT_EQ(f.m.CircuitPath, f.Untitled());
  ASSERT_TRUE(f.m.Unsaved);
  // Set beforehand so that the check below would notice a cancelled save that clears the flag.
  f.m.NeedsAnalysis = true;
  // No answer is queued in the fake host, which the dialog takes as a cancel.
  f.files.MnuFileClick(kFileSave);
  ASSERT_EQ(f.host.FileDialogs.size(), 1u);
  const FileDialogRequest& d = f.host.FileDialogs[0];
  EXPECT_TRUE(d.Save);
  EXPECT_EQ(d.StartFolder, f.dir.Path());
  EXPECT_EQ(d.Filter, "Circuits (*.ckt)|*.ckt|All files (*.*)|*.*");
  EXPECT_EQ(d.DefaultExt, "ckt");
  EXPECT_EQ(d.Title, " Which File ?");
  EXPECT_TRUE(f.host.MessageBoxes.empty());
  EXPECT_TRUE(f.m.Unsaved);
  EXPECT_TRUE(f.m.NeedsAnalysis);
  EXPECT_EQ(f.m.CircuitPath, f.Untitled());
  EXPECT_FALSE(std::filesystem::exists(f.Untitled()));
  EXPECT_TRUE(f.view.Captions.empty());
}

TEST(FileMenu, SaveAsWritesTheFileSetsTheCaptionAndHeadsTheRecentList) {
  MenuFixture f;
  const std::string path = f.dir.File("Filter.ckt");
  f.host.AnswerFile(path);
  f.files.MnuFileClick(kFileSaveAs);
  EXPECT_EQ(f.m.StatusCode, 0) << StatusLine(f.m);
  EXPECT_EQ(f.m.CircuitPath, path);
  EXPECT_FALSE(f.m.Unsaved);
  EXPECT_TRUE(f.m.NeedsAnalysis);
  ASSERT_EQ(f.view.Captions.size(), 1u);
  EXPECT_EQ(f.view.Captions[0], "CIRVO:   Filter");
  EXPECT_TRUE(f.view.Called("arrow"));
  EXPECT_EQ(f.files.Recent.Entries[0].Path, path);
  EXPECT_EQ(f.files.Recent.Entries[0].Caption, "Filter");
  EXPECT_TRUE(f.files.Recent.SeparatorVisible);
  // The path is also stored as a setting through the host, not just in the list in memory.
  EXPECT_EQ(f.host.GetSetting("Cirvo", "Prefs", "PadNaam", ""), path);
  EXPECT_NE(ReadAll(path).find("\"10u\""), std::string::npos);

  // A named circuit saves without a dialog.
  InsertElement(f.m, 0, 34, kWire, 0, "");
  f.files.MnuFileClick(kFileSave);
  // Still the one dialog from Save as, so the second save went straight to the named file. The row
  // with 34 found in it shows that the file really was written again.
  EXPECT_EQ(f.host.FileDialogs.size(), 1u);
  EXPECT_FALSE(f.m.Unsaved);
  EXPECT_NE(ReadAll(path).find("34,1,0,\"\""), std::string::npos);
}

// On Yes, both New and Open save and then stop: the circuit stays and no open dialog appears. On
// No they go ahead without saving.
TEST(FileMenu, TheSaveQuestionAndItsAnswers) {
  struct Case {
    int entry;
    MsgResult answer;
    bool saved;      // the circuit was written to its file
    bool emptied;    // New went ahead
    size_t dialogs;  // file dialogs shown
  } cases[] = {
      {kFileNew, MsgResult::Cancel, false, false, 0},
      {kFileNew, MsgResult::No, false, true, 0},
      {kFileNew, MsgResult::Yes, true, false, 0},
      {kFileOpen, MsgResult::Cancel, false, false, 0},
      {kFileOpen, MsgResult::No, false, false, 1},  // the open dialog, cancelled
      {kFileOpen, MsgResult::Yes, true, false, 0},  // saves and does not open another
  };
  for (const Case& c : cases) {
    MenuFixture f;
    const std::string path = f.dir.File("named.ckt");
    // A path other than the untitled one lets Yes save without a file dialog; otherwise the dialog
    // counts in the table would be off by one.
    f.m.CircuitPath = path;
    f.host.MessageBoxAnswers.push_back(c.answer);
    f.files.MnuFileClick(c.entry);
    ASSERT_EQ(f.host.MessageBoxes.size(), 1u);
    const auto& box = f.host.MessageBoxes[0];
    EXPECT_EQ(box.Text, "Save circuit ?");
    EXPECT_EQ(box.Title, "This Circuit is not saved");
    EXPECT_EQ(box.Buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(box.Icon, MsgIcon::Exclamation);
    EXPECT_EQ(std::filesystem::exists(path), c.saved) << c.entry;
    // PartEnd[7] is 0 for an empty circuit, so this tells whether New went ahead.
    EXPECT_EQ(f.m.PartEnd[7] == 0, c.emptied) << c.entry;
    EXPECT_EQ(f.host.FileDialogs.size(), c.dialogs) << c.entry;
    // Without a dialog there is no first request to look at, and indexing the empty list would be
    // undefined.
    if (!c.dialogs) continue;
    EXPECT_FALSE(f.host.FileDialogs[0].Save);
  }
}

TEST(FileMenu, NoQuestionWhenSavedOrForSaveAndLoad) {
  MenuFixture f;
  f.m.Unsaved = false;
  f.files.MnuFileClick(kFileNew);
  EXPECT_TRUE(f.host.MessageBoxes.empty());
  EXPECT_EQ(f.m.PartEnd[7], 0);
  // A new circuit shows the bare prefix, although its path already ends in Untitled.ckt.
  EXPECT_EQ(f.view.Captions.back(), "CIRVO:   ");
}

TEST(FileMenu, OpenLoadsRedrawsAndSetsTheCaption) {
  MenuFixture f;
  const std::string path = f.dir.File("rc.ckt");
  f.m.CircuitPath = path;
  f.files.MnuFileClick(kFileSave);
  ASSERT_EQ(f.m.StatusCode, 0);
  // The save just before cleared the unsaved mark, so New empties the circuit without a question
  // and no answer needs to be queued.
  f.files.MnuFileClick(kFileNew);
  ASSERT_EQ(f.m.PartEnd[7], 0);
  f.view.Calls.clear();
  f.view.Captions.clear();
  // A selection from before the load must not survive it; row 3 lies beyond the two rows that come
  // back from the file.
  f.m.SelectedRow = 3;
  f.host.AnswerFile(path);
  f.files.MnuFileClick(kFileOpen);
  EXPECT_EQ(f.m.StatusCode, 0) << StatusLine(f.m);
  EXPECT_EQ(f.m.PartEnd[7], 2);
  EXPECT_EQ(f.m.CircuitPath, path);
  EXPECT_EQ(f.view.Captions, std::vector<std::string>{"CIRVO:   rc"});
  std::vector<std::string> calls = {"close sweeps", "redraw", "arrow"};
  EXPECT_EQ(f.view.Calls, calls);
  EXPECT_EQ(f.m.SelectedRow, 0);
  EXPECT_TRUE(f.m.NeedsAnalysis);
}

TEST(FileMenu, AFailedOpenKeepsTheCircuitAndItsPath) {
  struct Case {
    const char* content;
    int code;
    bool caption;  // the caption is set (to the kept circuit's title)
  } cases[] = {{"\"CRV\",6,0,3,16,16,\"\"\r\n1,2,0,\"x\"\r\n", 34, false},
               {"just some text, not a circuit", 30, true}};
  for (const Case& c : cases) {
    MenuFixture f;
    const std::string own = f.dir.File("own.ckt");
    f.m.CircuitPath = own;
    f.files.MnuFileClick(kFileSave);
    ASSERT_EQ(f.m.StatusCode, 0);
    // The third element separates memory from disk: own.ckt holds two, so a count of 3 after the
    // failed open proves the edited circuit was kept and not reloaded.
    InsertElement(f.m, 0, 50, kWire, 0, "");
    const std::string other = f.dir.File("other.ckt");
    WriteAll(other, c.content);
    f.view.Captions.clear();
    f.host.MessageBoxAnswers.push_back(MsgResult::No);
    f.host.AnswerFile(other);
    f.files.MnuFileClick(kFileOpen);
    EXPECT_EQ(f.m.StatusCode, c.code);
    EXPECT_EQ(f.m.CircuitPath, own);
    EXPECT_EQ(f.m.PartEnd[7], 3);
    EXPECT_TRUE(f.m.Unsaved);
    EXPECT_EQ(ReadAll(other), c.content);
    EXPECT_EQ(f.view.Captions.size(), c.caption ? 1u : 0u);
    if (c.caption) {
      EXPECT_EQ(f.view.Captions[0], "CIRVO:   own");
    }
    EXPECT_EQ(f.files.Recent.Entries[0].Path, own);
    // RecentCount is 0 with one entry and -1 with none, as the failed Save as test shows; the
    // failed file was not added.
    EXPECT_EQ(f.files.Recent.RecentCount, 0);
    if (c.code == 34) {
      EXPECT_NE(StatusLine(f.m).find(other + ", line 3"), std::string::npos) << StatusLine(f.m);
    }
  }
}

TEST(FileMenu, AFailedSaveAsKeepsThePathAndTheUnsavedMark) {
  MenuFixture f;
  // The folder does not exist, so the write fails with status 32 after a name was chosen.
  f.host.AnswerFile(f.dir.File("missing/folder/x.ckt"));
  f.files.MnuFileClick(kFileSaveAs);
  EXPECT_EQ(f.m.StatusCode, 32);
  EXPECT_TRUE(f.m.Unsaved);
  EXPECT_EQ(f.m.CircuitPath, f.Untitled());
  EXPECT_EQ(f.files.Recent.RecentCount, -1);
}

TEST(FileMenu, ACommandFirstLeavesTheSubcircuitAndClearsTheStatus) {
  MenuFixture f;
  f.m.Unsaved = false;
  f.m.CurrentSub = 2;
  SetStatus(f.m, 5, "detail");
  f.files.MnuFileClick(kFileNew);
  // Leaving the subcircuit has to be the first window action, before New touches the circuit.
  EXPECT_EQ(f.view.Calls.front(), "main circuit");
  EXPECT_EQ(f.m.StatusCode, 0);
  EXPECT_EQ(f.m.StatusDetail, "");
}

TEST(FileMenu, UnexpectedErrorsShowAnErrorBox) {
  // MenuFixture owns a plain FakeHost, so this test builds its own host, view and model to get the
  // throwing dialog in.
  struct ThrowingHost : FakeHost {
    std::optional<std::string> FileDialog(const FileDialogRequest&) override {
      throw std::runtime_error("the dialog broke");
    }
  };
  ThrowingHost host;
  MenuView view;
  Model m = StartModel();
  // An unsaved circuit would bring up the save question first, and the error box would no longer
  // be the only one.
  m.Unsaved = false;
  FileMenu files(m, host, view);
  files.MnuFileClick(kFileOpen);
  ASSERT_EQ(host.MessageBoxes.size(), 1u);
  EXPECT_EQ(host.MessageBoxes[0].Text, "the dialog broke");
  EXPECT_EQ(host.MessageBoxes[0].Title, "Error");
  EXPECT_EQ(host.MessageBoxes[0].Icon, MsgIcon::Exclamation);
}

// Unlike the Open entry, OpenPath goes on to load the other file after Yes, provided the save went
// through. Cancelling the Save as dialog stops it just as Cancel does.
TEST(FileMenu, AnotherFileReplacesAnUnsavedCircuitOnlyAfterTheSaveQuestion) {
  struct Case {
    const char* what;
    MsgResult answer;
    std::optional<std::string> saveAs;  // the Save as dialog's answer for the untitled circuit
    bool opened, savedFirst;
  } cases[] = {
      {"Cancel", MsgResult::Cancel, std::nullopt, false, false},
      {"No", MsgResult::No, std::nullopt, true, false},
      {"Yes, the Save as dialog cancelled", MsgResult::Yes, std::nullopt, false, false},
      {"Yes, saved under a name", MsgResult::Yes, std::string("kept.ckt"), true, true},
  };
  for (const Case& c : cases) {
    MenuFixture f;
    const std::string other = f.dir.File("other.ckt");
    {
      // A separate model writes the other file, leaving the fixture alone. Its single inductor
      // makes Elements[1] show which circuit is loaded.
      Model o = StartModel();
      EnsureGenData(o);
      o.CircuitPath = other;
      InsertElement(o, 0, 34, kInductor, 0, "1m");
      SaveCircuit(o, {});
    }
    // The untitled path sends Yes through the Save as dialog, where the queued name or cancel is
    // used.
    f.m.CircuitPath = f.Untitled();
    f.m.Unsaved = true;
    f.host.MessageBoxAnswers = {c.answer};
    if (c.saveAs)
      f.host.AnswerFile(f.dir.File(*c.saveAs));
    else
      f.host.AnswerCancel();
    EXPECT_EQ(f.files.OpenPath(other), c.opened) << c.what;
    ASSERT_EQ(f.host.MessageBoxes.size(), 1u) << c.what;
    EXPECT_EQ(f.host.MessageBoxes[0].Text, kSaveQuestion);
    EXPECT_EQ(f.m.CircuitPath, c.opened ? other : f.Untitled()) << c.what;
    EXPECT_EQ(f.m.Elements[1].Kind, c.opened ? kInductor : kResistor) << c.what;
    EXPECT_EQ(std::filesystem::exists(f.dir.File("kept.ckt")), c.savedFirst) << c.what;
    EXPECT_EQ(f.m.Unsaved, !c.opened) << c.what;
  }
}

TEST(FileMenu, AFileThatCannotBeOpenedKeepsTheCircuitAndItsPath) {
  MenuFixture f;
  f.m.CircuitPath = f.Untitled();
  f.m.Unsaved = false;
  // The file was never created. The failure comes back as false, without a message box, and the
  // saved circuit brings up no question either.
  EXPECT_FALSE(f.files.OpenPath(f.dir.File("gone.ckt")));
  EXPECT_EQ(f.m.CircuitPath, f.Untitled());
  EXPECT_EQ(f.m.Elements[1].Kind, kResistor);
  EXPECT_TRUE(f.host.MessageBoxes.empty());
}

}  // namespace
}  // namespace cirvo
