// "Export Traces..." and "Copy traces as CSV" of the oscilloscope window against cirvo-cli
// time --csv for the same circuit and settings, and what they do without a pass, on a cancelled
// dialog and on a path that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"
#include "scope/frm_scoop.h"
#include "support/cli_run.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo::test {
namespace {

struct ScopeWindow {
  Model m;
  FakeHost host;
  RecordingSurface screen{7395, 5055};
  std::unique_ptr<FrmScoop> f;

  // Loads an example as the program does, with sweep setting slot = text, and opens the window.
  ScopeWindow(const char* example, int slot = -1, const std::string& text = "") {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    ApplyStartDefaults(m);
    m.CircuitPath = Example(example);
    LoadCircuit(m);
    if (slot >= 0) m.SweepSettings[size_t(slot)] = text;
    if (m.StatusCode == 0) RunAnalysisChain(m);
    m.AnalysisMode = 1;
    m.NewAnalysis = true;
    f = std::make_unique<FrmScoop>(m, host, screen);
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Case {
  const char* example;
  int slot;  // a sweep setting given on both sides, -1 none
  const char* text;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.example;
}

class TraceExport : public testing::TestWithParam<Case> {};

TEST_P(TraceExport, TheWindowsExportIsTheCommandLinesCsv) {
  const Case& c = GetParam();
  ScopeWindow w(c.example, c.slot, c.text);
  ASSERT_EQ(w.m.StatusCode, 0) << StatusLine(w.m);
  ASSERT_TRUE(w.f->Show());
  w.f->TrigClick();
  ASSERT_EQ(w.m.StatusCode, 0) << StatusLine(w.m);

  // ctest runs the cases side by side: each its own file.
  const std::string path = testing::TempDir() + "trace_export_" + c.example + ".csv";
  std::filesystem::remove(path);
  w.host.AnswerFile(path);
  w.f->MnuExportTracesClick();
  ASSERT_EQ(w.host.FileDialogs.size(), 1u);
  EXPECT_EQ(w.host.FileDialogs[0].Title, "Export Traces");
  EXPECT_EQ(w.host.FileDialogs[0].DefaultExt, "csv");
  EXPECT_TRUE(w.host.MessageBoxes.empty());
  const std::string exported = ReadFile(path);

  std::string args = "time " + Example(c.example) + " --csv -";
  if (c.slot >= 0) args += " --set " + std::to_string(c.slot) + "=" + c.text;
  const CliRun cli = Cli(args);
  ASSERT_EQ(cli.exitCode, 0);
  EXPECT_GT(exported.size(), 1000u);
  EXPECT_TRUE(exported == cli.out) << "window:\n"
                                   << exported.substr(0, 300) << "\ncli:\n"
                                   << cli.out.substr(0, 300);

  w.f->MnuCopyTracesClick();
  EXPECT_EQ(w.host.Clipboard, exported);
}

const Case kCases[] = {
    {"rc_lowpass.ckt", -1, ""},
    {"sallen_key_lowpass.ckt", 8, "3+"},  // a stroke per calculation step
    {"bridge_rectifier.ckt", -1, ""},     // switches
    {"gen_battery.ckt", -1, ""},          // the battery moves with the meters
};

INSTANTIATE_TEST_SUITE_P(Examples, TraceExport, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.example;
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name)
                             if (ch == '_') ch = 'X';
                           return name;
                         });

TEST(TraceExportFaults, NoPassCancelledDialogAndAnUnwritablePath) {
  ScopeWindow w("rc_lowpass.ckt");
  ASSERT_TRUE(w.f->Show());
  // Nothing swept yet: a message, no dialog, the clipboard untouched.
  w.f->MnuExportTracesClick();
  w.f->MnuCopyTracesClick();
  EXPECT_TRUE(w.host.FileDialogs.empty());
  ASSERT_EQ(w.host.MessageBoxes.size(), 2u);
  EXPECT_EQ(w.host.MessageBoxes[0].Text, "There are no traces yet: run a sweep first.");
  EXPECT_EQ(w.host.ClipboardWrites, 0);

  w.f->TrigClick();
  w.host.AnswerCancel();
  w.f->MnuExportTracesClick();
  EXPECT_EQ(w.host.MessageBoxes.size(), 2u);  // cancelling says nothing

  // A folder in place of the file is refused and reported, and stays a folder.
  const std::string folder = testing::TempDir() + "trace_export_folder.csv";
  std::filesystem::create_directories(folder);
  w.host.AnswerFile(folder);
  w.f->MnuExportTracesClick();
  ASSERT_EQ(w.host.MessageBoxes.size(), 3u);
  EXPECT_NE(w.host.MessageBoxes[2].Text.find(folder), std::string::npos)
      << w.host.MessageBoxes[2].Text;
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // Paused mid-pass after a complete one: the export is the complete pass.
  w.f->PlotMouseDown(FrmScoop::kLeftButton, 3600, 4950);  // the marker
  w.f->CmdResumeMouseUp(FrmScoop::kLeftButton);
  ASSERT_EQ(w.f->S.SweepPhase, kSweepStopped);
  ASSERT_GT(w.f->S.BeamX, 60);
  w.f->MnuCopyTracesClick();
  EXPECT_EQ(w.host.Clipboard, TraceCsv(w.f->Listeners.Record.Finished()));
  EXPECT_EQ(w.f->Listeners.Record.Finished().Number, 1);
}

}  // namespace
}  // namespace cirvo::test
