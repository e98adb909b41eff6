// The frequency window's "Export Curves..." against cirvo-cli freq --csv for the same circuit,
// and the message when there is nothing to export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "freq/curves_csv.h"
#include "freq/frm_freq.h"
#include "model/status.h"
#include "support/cli_run.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo::test {
namespace {

// Runs the Export Curves menu handler on a real frequency window and compares its text with the
// command line's, then checks the CSV writer alone on extreme numbers. The fixture loads and
// analyses an example while it is constructed, but sweeps nothing: the points appear only after
// Show, so a test calls Show before it expects a file dialog. The fake host holds the answer to
// the next dialog and records dialogs and message boxes, so an answer is set before the click that
// uses it.
struct FreqWindow {
  Model m;
  FakeHost host;
  RecordingSurface plot{7695, 4830}, sf{2955, 1485}, sff{6105, 2370}, ts{7000, 3000};
  FrmFreq frm{m, host, plot, sf, sff, ts};

  explicit FreqWindow(const char* example) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    ApplyStartDefaults(m);
    m.CircuitPath = Example(example);
    LoadCircuit(m);
    if (m.StatusCode == 0) RunAnalysisChain(m);
    m.AnalysisMode = 2;
    m.NewAnalysis = true;
  }
};

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the line endings as written, since the text is compared byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CurvesExport, TheWindowsExportIsTheCommandLinesCsv) {
  for (const char* example : {"rlc_bandpass.ckt", "sallen_key_lowpass.ckt", "series_rlc.ckt"}) {
    SCOPED_TRACE(example);
    FreqWindow w(example);
    ASSERT_EQ(w.m.StatusCode, 0) << StatusLine(w.m);
    w.frm.Show();
    ASSERT_EQ(w.m.StatusCode, 0) << StatusLine(w.m);
    ASSERT_FALSE(w.frm.SweptPoints.empty());
    const std::string path = testing::TempDir() + "curves_export.csv";
    // The three examples share this path, so without the removal a failed export could be judged
    // on the previous circuit's file.
    std::filesystem::remove(path);
    w.host.AnswerFile(path);
    w.frm.MnuExportCurvesClick();
    ASSERT_EQ(w.host.FileDialogs.size(), 1u);
    EXPECT_EQ(w.host.FileDialogs[0].Title, "Export Curves");
    EXPECT_TRUE(w.host.MessageBoxes.empty());
    const std::string exported = ReadFile(path);
    const CliRun cli = Cli("freq " + Example(example) + " --csv -");
    ASSERT_EQ(cli.exitCode, 0);
    EXPECT_EQ(exported.rfind("f,V", 0), 0u) << exported.substr(0, 80);
    // Comparing inside EXPECT_TRUE keeps a failure to the first 300 characters of each side
    // instead of two whole tables.
    EXPECT_TRUE(exported == cli.out) << "window:\n"
                                     << exported.substr(0, 300) << "\ncli:\n"
                                     << cli.out.substr(0, 300);
  }
}

TEST(CurvesExport, NothingSweptSaysSoAndACancelWritesNothing) {
  FreqWindow w("rlc_bandpass.ckt");
  w.frm.MnuExportCurvesClick();
  EXPECT_TRUE(w.host.FileDialogs.empty());
  ASSERT_EQ(w.host.MessageBoxes.size(), 1u);
  EXPECT_EQ(w.host.MessageBoxes[0].Text, "There are no curves yet: run a sweep first.");
  w.frm.Show();
  w.host.AnswerCancel();
  w.frm.MnuExportCurvesClick();
  EXPECT_EQ(w.host.FileDialogs.size(), 1u);
  // The host's lists accumulate, so a count still at 1 is the box from the first click: cancelling
  // adds none.
  EXPECT_EQ(w.host.MessageBoxes.size(), 1u);
}

TEST(CurvesExport, EveryOutputAtItsWidestNumbers) {
  // Six outputs, each column at its longest text or beyond the numbers: the rows fill all the
  // room they are made in, and read as the C library writes them.
  auto m = std::make_unique<Model>();
  m->ProbeCount = 6;
  for (int j = 1; j <= 6; ++j) {
    m->OutputProbe[size_t(j)] = int16_t(j);
    m->ProbeKind[size_t(j)] = 2;
  }
  FreqState f;
  std::string expected =
      "f,V1_dB,V1_deg,V2_dB,V2_deg,V3_dB,V3_deg,V4_dB,V4_deg,V5_dB,V5_deg,"
      "V6_dB,V6_deg\n";
  // In decibels these give about -5998, -inf, NaN, about 6158 and -100.
  const double gains[] = {1.23456789e-300, 0, -1, 7.7e307, 1e-5};
  char buf[64];
  for (int i = 0; i < 20; ++i) {
    FreqState::SweptPoint p;
    // Nine digits, a sign and a three-digit exponent make 16 characters, as in -1.23456789e-305.
    p.FreqHz = -1.23456789e-305 * (i + 1);
    std::snprintf(buf, sizeof buf, "%.9g", p.FreqHz);
    expected += buf;
    for (int j = 1; j <= 6; ++j) {
      // The index shifts with row and output, so 20 rows take each column through all five gains
      // four times; row 0 starts output 1 at gain 0.
      p.Gain[size_t(j)] = gains[(i + j) % 5];
      p.Phase[size_t(j)] = (i + j) % 3 == 0 ? std::nan("") : -1.23456789e-303 * j;
      std::snprintf(buf, sizeof buf, ",%.9g,%.9g", 20 * std::log10(p.Gain[size_t(j)]),
                    p.Phase[size_t(j)] * 180 / 3.14159265358979323846);
      expected += buf;
    }
    expected += '\n';
    f.SweptPoints.push_back(p);
  }
  EXPECT_EQ(FrequencyCurvesCsv(*m, f), expected);
}

}  // namespace
}  // namespace cirvo::test
