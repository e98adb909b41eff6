// The "Sweep Values..." dialog's logic without a window: the element list, the background run
// with its progress, the table and its export, and the family drawn with its labels.
#include "sweep/frm_sweep_values.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "files/circuit_file.h"
#include "files/startup.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

// Drives the sweep dialog's object directly, with a fake host standing in for clipboard and file
// prompts. The fixture loads the bridge rectifier into a model, and each test calls Load before
// choosing an element by its index in Refs and typing the values. RunToEnd then starts the
// background run and polls until it finishes, after which the status, buttons, table and drawn
// family can be read. Dialog and test share one model, so a test can also check that the runs left
// the loaded circuit alone.
class FrmSweepValuesTest : public ::testing::Test {
 protected:
  FrmSweepValuesTest() {
    m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
    ApplyStartDefaults(*m);
    m->CircuitPath = CIRVO_SOURCE_DIR "/data/examples/bridge_rectifier.ckt";
    EXPECT_TRUE(LoadCircuit(*m));
  }
  int IndexOf(const std::string& name) const {
    for (size_t i = 0; i < d.Refs.size(); ++i)
      if (d.Refs[i].Name == name) return int(i);
    return -1;
  }
  // Polls at most 4000 times with 5 ms pauses, so a stuck run fails after about 20 seconds instead
  // of hanging. The ASSERT leaves only this function, which is why callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  void RunToEnd() {
    d.CmdRunClick();
    for (int i = 0; i < 4000 && !d.Poll(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(d.Running);
  }

  // The dialog is built from *m and host, so both must stay declared above d: members are
  // constructed in this order and destroyed in reverse.
  std::unique_ptr<Model> m = std::make_unique<Model>();
  FakeHost host;
  FrmSweepValues d{*m, host};
};

TEST_F(FrmSweepValuesTest, OffersTheSelectedElementFirstAndEveryReference) {
  for (const ElementRef& ref : ElementRefs(*m))
    if (ref.Name == "C1") m->SelectedRow = int16_t(ref.Row);
  d.Load();
  ASSERT_GE(IndexOf("SINE1.S3"), 0);
  EXPECT_EQ(d.Refs[size_t(d.RefIndex)].Name, "C1");
  EXPECT_EQ(d.RefCaptions[size_t(d.RefIndex)], "C1   capacitor   100u");
  EXPECT_TRUE(d.CmdRunEnabled);
  EXPECT_FALSE(d.CmdShowEnabled);
}

TEST_F(FrmSweepValuesTest, RunsInTheBackgroundThenGivesTheTableTheCopyAndTheExport) {
  d.Load();
  d.RefIndex = IndexOf("SINE1.S3");
  d.TxtValues.Text = "lin:5:15:3";
  ASSERT_NO_FATAL_FAILURE(RunToEnd());
  EXPECT_EQ(d.LblStatus.Caption, "3 runs");
  EXPECT_EQ(d.ProgressDone, 3);
  EXPECT_TRUE(d.CmdShowEnabled && d.CmdCopyEnabled && d.CmdExportEnabled);
  // Row 0 is the header, so the values 5, 10 and 15 stand in rows 1 to 3.
  const auto cells = d.Cells();
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0][0], "SINE1.S3");
  EXPECT_EQ(cells[2][0], "10");
  EXPECT_EQ(cells[3][1], "10.6066017");  // V1_rms of a 15 V sine
  // RowLabels has no header entry: index 1 is the second run, which is row 2 of the cells.
  EXPECT_EQ(d.RowLabels()[1], "SINE1.S3=10");
  d.CmdCopyClick();
  EXPECT_EQ(host.Clipboard.substr(0, host.Clipboard.find("\r\n")),
            "SINE1.S3\tV1_rms\tV1_av\tV1_max\tV1_min\tV1_pkpk\tV2_rms\tV2_av\tV2_max\tV2_min"
            "\tV2_pkpk\tmessage");
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("cirvo_sweep_" + std::to_string(getpid()) + ".csv");
  // The answer must be in place before the click, which asks the host for the file name.
  host.AnswerFile(file.string());
  d.CmdExportClick();
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), d.Table().Csv());
  std::filesystem::remove(file);
  // The circuit of the window is not changed by the runs.
  EXPECT_EQ(RefValue(*m, *FindRef(*m, "SINE1.S3")), "15");
}

TEST_F(FrmSweepValuesTest, FamilyIsDrawnWithAValueLabelOnlyOnTracesThatDiffer) {
  d.Load();
  d.RefIndex = IndexOf("C2");
  d.TxtValues.Text = "100u,470u,2.2m";
  ASSERT_NO_FATAL_FAILURE(RunToEnd());
  RecordingSurface screen(7395, 5055);
  d.DrawTraceFamily(screen);
  std::vector<std::string> labels;
  for (const auto* op : screen.OpsOf(RecordingSurface::OpKind::Print)) labels.push_back(op->Text);
  // V1 (the source) is the same in every run: only V2 is labelled.
  EXPECT_EQ(labels, (std::vector<std::string>{"C2=100u", "C2=470u", "C2=2.2m"}));
  // Three runs of two traces, each with more than 400 line segments on average: above 2400 in all.
  EXPECT_GT(screen.Count(RecordingSurface::OpKind::Line), 3 * 2 * 400);
  for (const auto* op : screen.OpsOf(RecordingSurface::OpKind::Line)) {
    ASSERT_GE(op->Y1, 0);
    ASSERT_LE(op->Y2, 5055);
  }
}

TEST_F(FrmSweepValuesTest, SteadyStateGivesTheReadingsOfEachRunsPeriodicPass) {
  d.Load();
  d.RefIndex = IndexOf("C2");
  d.TxtValues.Text = "470u,1m";
  d.TxtPasses.Text = "7";  // not used: the periodic pass is one
  d.ChkSteady.Value = true;
  ASSERT_NO_FATAL_FAILURE(RunToEnd());
  // This request leaves the number of passes at its default, so equal tables show that the 7 typed
  // above had no effect.
  SweepRequest r;
  r.Vary.push_back({"C2", "470u,1m"});
  r.SteadyState = true;
  SweepTable want;
  std::string error;
  ASSERT_TRUE(RunParameterSweep(*m, r, want, error)) << error;
  EXPECT_EQ(d.Table().Csv(), want.Csv());
  r.SteadyState = false;
  SweepTable firstPass;
  ASSERT_TRUE(RunParameterSweep(*m, r, firstPass, error)) << error;
  EXPECT_NE(want.Csv(), firstPass.Csv());  // the rectifier's start-up is not its steady state
  // The last column holds the messages; an empty first text means the first run was not refused.
  EXPECT_TRUE(want.Columns.back().Texts[0].empty()) << want.Columns.back().Texts[0];
}

TEST_F(FrmSweepValuesTest, AValueTheSweepCannotReadSaysWhyAndLeavesNoTable) {
  d.Load();
  d.RefIndex = IndexOf("R1");
  d.TxtValues.Text = "log:0:1:3";
  ASSERT_NO_FATAL_FAILURE(RunToEnd());
  EXPECT_NE(d.LblStatus.Caption.find("log wants A:B:N"), std::string::npos) << d.LblStatus.Caption;
  EXPECT_FALSE(d.CmdShowEnabled);
  EXPECT_TRUE(d.CmdRunEnabled);
}

}  // namespace
}  // namespace cirvo
