/*
 * Drives the main window's menu handlers and window events through the EditorTest fixture and
 * checks what they leave in the model and which windows they ask for. The view logs each window
 * request by name, and the fake host answers dialogs from a queue, so an answer must be pushed
 * before the click that asks for it. Much turns on NeedsAnalysis: sweep commands raise it, dialogs
 * must not run with it set, and losing the focus acts on it. Tests that need another view or a
 * fresh model build a second window.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/editor_fixture.h"
#include "model/notation.h"
#include "support/circuit_builder.h"

namespace cirvo::test {
namespace {

TEST_F(EditorTest, SweepMenuSetsTheModeAndShowsTheSweepWindow) {
  // Lowered first, so that the raised flag further on can only come from the click.
  m.NeedsAnalysis = false;
  w->ItemScoopjeClick();
  EXPECT_EQ(m.AnalysisMode, 1);
  EXPECT_TRUE(m.NewAnalysis);
  EXPECT_TRUE(m.NeedsAnalysis);
  w->ItemFrequencyClick();
  EXPECT_EQ(m.AnalysisMode, 2);
  // Resuming keeps the mode and picks the window by it: mode 2 gives the second "ShowFreq" below
  // and mode 1 the last "ShowScope". NewAnalysis goes down because the run continues.
  w->ItemResumeClick();
  EXPECT_FALSE(m.NewAnalysis);
  m.AnalysisMode = 1;
  w->ItemResumeClick();
  EXPECT_EQ(view.Calls,
            (std::vector<std::string>{"ShowScope", "ShowFreq", "ShowFreq", "ShowScope"}));
  EXPECT_EQ(w->ItemScoopje.Caption, "Time");
  EXPECT_EQ(w->ItemFrequency.Caption, "Frequency");
  EXPECT_EQ(w->ItemResume.Caption, "Resume Analysis");
  EXPECT_EQ(w->MnuSweepTitle.Caption, "Sweep");
}

TEST_F(EditorTest, SweepValuesOpensTheDialogWithoutAnAnalysis) {
  m.NeedsAnalysis = true;
  w->ItemSweepValuesClick();
  EXPECT_FALSE(m.NeedsAnalysis);
  EXPECT_EQ(view.Calls, (std::vector<std::string>{"ShowSweepValues"}));
  EXPECT_EQ(w->ItemSweepValues.Caption, "Sweep Values...");
}

TEST_F(EditorTest, LosingTheFocusAnalysesAChangedCircuitAndRestoresTheArrow) {
  CircuitBuilder b(m);
  b.V(b.Ve(1, 1), "Sine1");
  b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
  b.Ground(1, 2);
  b.Ground(2, 2);
  b.Generator(1, "SINE1", "50", "0", "1", "0");
  Tool(3);
  m.NeedsAnalysis = false;
  w->FormDeactivate();
  // The arrow comes back in any case, but with the flag down no analysis runs and the net count
  // stays 0.
  EXPECT_EQ(w->CurrentTool, 0);
  EXPECT_EQ(m.NetCount, 0);
  m.NeedsAnalysis = true;
  w->FormDeactivate();
  // The three nets are the top of the source, the point between resistor and capacitor, and
  // ground; the capacitor is the one state.
  EXPECT_EQ(m.NetCount, 3);
  EXPECT_EQ(m.StateCount, 1);
  EXPECT_EQ(m.StatusCode, 0);
}

TEST_F(EditorTest, ListingsFromTheCircuitMenu) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  m.NeedsAnalysis = false;
  w->MnuCircuitClick(9);
  EXPECT_EQ(w->ListMode, 4);
  EXPECT_TRUE(w->LstBox.Visible);
  ASSERT_FALSE(w->LstBox.Lines.empty());
  EXPECT_EQ(w->LstBox.Lines[0], " Settings(gen,item)");
  EXPECT_TRUE(m.NeedsAnalysis);
  // Counted from 1 like the generators, so 2.5 belongs to Generators[1]; slot 0 is only filler.
  view.Sim = {0, 2.5};
  m.InputCount = 1;
  m.Generators[1].SourceName = "SINE1";
  w->MnuCircuitClick(8);
  ASSERT_GE(w->LstBox.Lines.size(), 2u);
  EXPECT_EQ(w->LstBox.Lines[1], "U(SINE1)=  " + FormatValue(2.5));
}

TEST_F(EditorTest, CircuitMenuDialogsRunWithoutStartingAnAnalysis) {
  // Records the flag at the moment each dialog is shown, which a check after the click could not
  // see. The flag is raised only once below, so finding it up at the end shows that neither click
  // left it lowered.
  struct : LoggingView {
    Model* model = nullptr;
    std::vector<bool> needs;
    void ShowPreferences() override { needs.push_back(model->NeedsAnalysis); }
    void ShowSwitchTimers() override { needs.push_back(model->NeedsAnalysis); }
  } probe;
  probe.model = &m;
  FrmMain win(m, host, probe, symbols, circuit, small, big, toolbar);
  m.NeedsAnalysis = true;
  win.MnuCircuitClick(3);
  win.MnuCircuitClick(4);
  EXPECT_EQ(probe.needs, (std::vector<bool>{false, false}));
  EXPECT_TRUE(m.NeedsAnalysis);
}

TEST_F(EditorTest, FileMenuGoesThroughTheFileCommands) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "cirvo_editor_file_menu.ckt").string();
  // Removes what an earlier run may have left, so the file's existence later proves the save.
  std::filesystem::remove(path);
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  host.AnswerFile(path);
  w->MnuFileClick(3);  // Save as
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(w->Caption, "CIRVO:   cirvo_editor_file_menu");
  EXPECT_FALSE(m.Unsaved);

  w->MnuFileClick(0);  // New
  EXPECT_EQ(m.PartEnd[1], 0);
  host.AnswerFile(path);
  // Forgets the earlier drawing, so the single picture counted below comes from opening the file.
  circuit.ClearOps();
  w->MnuFileClick(1);  // Open
  EXPECT_EQ(m.PartEnd[1], 1);
  EXPECT_EQ(circuit.Count(RecordingSurface::OpKind::PaintPicture), 1);  // drawn
  EXPECT_EQ(w->CurrentTool, 0);
  EXPECT_TRUE(m.NeedsAnalysis);
  std::filesystem::remove(path);
}

TEST_F(EditorTest, FileCommandsLeaveASubcircuitFirst) {
  w->NewSubSizeClick(0);
  ASSERT_EQ(m.CurrentSub, 1);
  host.MessageBoxAnswers.push_back(MsgResult::Cancel);  // "Save circuit ?"
  w->MnuFileClick(0);
  EXPECT_EQ(m.CurrentSub, 0);
  EXPECT_FALSE(w->SmallVisible);
  // Kind 26 is the instance of subcircuit 1. That it is still there shows the cancelled question
  // stopped New after the subcircuit was left.
  EXPECT_EQ(m.Elements[1].Kind, 26);
  ASSERT_EQ(host.MessageBoxes.size(), 1u);
  EXPECT_EQ(host.MessageBoxes[0].Text, "Save circuit ?");
}

TEST_F(EditorTest, StartUpLoadsTheCircuitNamedOnTheCommandLine) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "cirvo_editor_start.ckt").string();
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  InsertElement(m, 0, 36, kCapacitor, 0, "1u");
  host.AnswerFile(path);
  w->MnuFileClick(3);
  ASSERT_TRUE(std::filesystem::exists(path));

  // A separate model and host make sure the two elements come from the file and not from the
  // window that saved it.
  Model fresh;
  FakeHost host2;
  host2.ProgramFolderText = std::string(CIRVO_SOURCE_DIR) + "/data";
  host2.CommandLineText = path;
  RecordingSurface canvas(8280, 3900), small2(615, 615), big2(3135, 3135), bar(705, 4695);
  SymbolSet set = symbols;
  LoggingView view2;
  FrmMain win(fresh, host2, view2, set, canvas, small2, big2, bar);
  win.FormLoad();
  EXPECT_EQ(fresh.Prefs[0], 1);  // node dots by default
  EXPECT_EQ(fresh.PartEnd[1], 2);
  EXPECT_EQ(win.Caption, "CIRVO:   cirvo_editor_start");
  EXPECT_EQ(canvas.Count(RecordingSurface::OpKind::PaintPicture), 2);
  EXPECT_TRUE(win.Files.FirstPaint);
  win.FormPaint();
  EXPECT_FALSE(win.Files.FirstPaint);
  std::filesystem::remove(path);
}

TEST_F(EditorTest, ClosingTheWindowInASubcircuitReturnsToTheMainCircuit) {
  w->NewSubSizeClick(0);
  // The first close only leaves the subcircuit and asks nothing, which is why no answer is queued
  // yet; the next one asks about saving.
  EXPECT_FALSE(w->FormQueryUnload());
  EXPECT_EQ(m.CurrentSub, 0);
  host.MessageBoxAnswers.push_back(MsgResult::Cancel);
  EXPECT_FALSE(w->FormQueryUnload());  // unsaved: the user cancels
  EXPECT_TRUE(w->Files.QuitCancelled);
  host.MessageBoxAnswers.push_back(MsgResult::No);
  EXPECT_TRUE(w->QuitClick());
  EXPECT_EQ(view.Calls.back(), "CloseSweepWindows");
}

}  // namespace
}  // namespace cirvo::test
