// The circuits the coefficient check refuses, as files: each sweeps from the command line with
// exit 0 and the note on its standard error, and several agree with ngspice's AC analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "freq/coefficients.h"
#include "freq/freq_state.h"
#include "freq/frequency_sweep.h"
#include "model/notation.h"
#include "model/status.h"
#include "support/cli_run.h"
#include "support/fake_host.h"
#include "support/ngspice.h"
#include "support/recording_surface.h"
#include "support/wide_circuits.h"

namespace cirvo::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Puts the circuit in the build tree, so the source tree stays unchanged. Creating a folder that
// already exists is no error, which lets every call do it; the command-line test takes an empty
// path as a failed save.
std::string WideFile(const std::string& name) {
  const std::string folder = std::string(CIRVO_BINARY_DIR) + "/wide_circuits_cli";
  std::filesystem::create_directories(folder);
  return SaveWideCircuit(CIRVO_SOURCE_DIR "/data", folder, name);
}

TEST(WideSpreadSweepTest, EveryRefusedFamilySweepsFromTheCommandLine) {
  for (const WideCircuit& c : WideCircuitNames()) {
    const std::string path = WideFile(c.name);
    ASSERT_FALSE(path.empty()) << c.name;
    const std::string err = std::string(CIRVO_BINARY_DIR) + "/wide_circuits_cli/" + c.name + ".err";
    const std::string csv = path + ".csv";
    // The single quotes keep a path with blanks in one shell word. Standard error goes to a file
    // of its own, so that the note can be checked apart from the curve data.
    const int status = std::system((std::string(CIRVO_BINARY_DIR) + "/cirvo-cli freq '" + path +
                                    "' --csv '" + csv + "' 2>'" + err + "'")
                                       .c_str());
    // WEXITSTATUS means something only after a normal exit; a program ended by a signal must fail
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what;
    std::string text;
    // A CSV file that was not written leaves the text empty, and the row count then reports it.
    if (std::FILE* out = std::fopen(csv.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
      std::fclose(out);
    }
    const auto rows = Csv(text);
    ASSERT_EQ(rows.size(), 402u) << c.what;  // header and 401 points
    // Row 0 is the header, on which stod would throw. stod does accept "inf" and "nan", so
    // isfinite is what rejects them.
    for (size_t i = 1; i < rows.size(); ++i)
      for (const std::string& cell : rows[i])
        ASSERT_TRUE(std::isfinite(std::stod(cell))) << c.what << " row " << i;
    std::FILE* in = std::fopen(err.c_str(), "r");
    ASSERT_NE(in, nullptr);
    char line[512] = "";
    // Only the first line is read: the note must come before other messages, and an empty file
    // fails here.
    ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
    std::fclose(in);
    EXPECT_NE(std::string(line).find(kCoefficientsInaccurate), std::string::npos) << line;

    // The coefficient table shows the note instead of numbers, and says it failed.
    const CliRun table = Cli("coefficients '" + path + "'");
    EXPECT_EQ(table.exitCode, 1) << c.what;
    EXPECT_NE(table.out.find(kCoefficientsInaccurate), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("Denom coefficient"), std::string::npos) << table.out;
  }
}

// The sweep of the frequency window on file `name` against one ngspice AC analysis per point.
void CompareWithNgspice(const std::string& name, double& worstDb, double& worstDeg, double& range) {
  // ASSERT macros return from this function only, which is why it is void and hands its results
  // back by reference. The caller must start them at 0, since an early return leaves them as they
  // were.
  auto m = std::make_unique<Model>();
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = WideFile(name);
  LoadCircuit(*m);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  RunAnalysisChain(*m);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  auto f = std::make_unique<FreqState>();
  for (int i = 0; i < 9; ++i) f->Text1[size_t(i)].Text = m->SweepSettings[size_t(10 + i)];
  f->SweepScale = 1;
  f->YScale = 0;
  m->NewAnalysis = true;
  FakeHost host;
  RecordingSurface plot(7695, 4830);
  FindCoefficients(*m, *f, host);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  // StatusCode 0 alone would not show that this circuit is one of the refused ones. CurvesDirect
  // must be set too, or the comparison would measure the wrong route to the curves.
  ASSERT_TRUE(f->CurvesDirect) << name;
  FrequencySweep(*m, *f, plot, host);

  std::vector<std::string> vectors;
  std::string why;
  const std::string netlist = SpiceNetlist(*m, {"DC 0 AC 1"}, vectors, why);
  ASSERT_FALSE(netlist.empty()) << why;
  // Each circuit gets its own run name, such as wide_rc_ladder_23, because appendwrite would
  // otherwise mix the rows of several circuits in one data file.
  const std::string run = "wide_" + name.substr(0, name.find('.'));
  std::string deck = "* " + name + "\n" + netlist +
                     ".options numdgt=15\n.control\nset wr_singlescale\nset appendwrite\n";
  // Every fourth point keeps the run short.
  std::vector<const FreqState::SweptPoint*> points;
  // The pointers stay valid because SweptPoints is not changed after the sweep. With 401 points
  // the indices are 0, 4, ... 400: 101 points, both ends included.
  for (size_t i = 0; i < f->SweptPoints.size(); i += 4) points.push_back(&f->SweptPoints[i]);
  for (const auto* p : points) {
    const std::string hz = SpiceNumber(p->FreqHz);
    deck += "ac lin 1 " + hz + " " + hz + "\nwrdata " + NgspiceFile(run, "txt");
    for (const std::string& v : vectors) deck += " " + v;
    deck += "\n";
  }
  deck += ".endc\n.end\n";
  const auto rows = RunNgspice(run, deck, why);
  // Rows and points are paired by position alone, so one lost analysis would shift all later
  // pairs.
  ASSERT_EQ(rows.size(), points.size()) << why;
  worstDb = worstDeg = range = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& p = *points[i];
    // wrdata: the frequency once, then re and im of each vector.
    ASSERT_EQ(rows[i].size(), 1 + 2 * vectors.size());
    // Gain and Phase count curves from 1, and at most six are compared. Curve 1 has its parts in
    // columns 1 and 2, curve 2 in columns 3 and 4.
    for (size_t j = 1; j <= vectors.size() && j <= 6; ++j) {
      const double re = rows[i][2 * j - 1], im = rows[i][2 * j];
      const double spiceDb = 20 * std::log10(std::hypot(re, im));
      // -200 dB is a magnitude of 1e-10. An exact zero gives minus infinity and is skipped here as
      // well, before it can spoil the maximum.
      if (spiceDb < -200) continue;  // beyond ngspice's own digits
      const double db = 20 * std::log10(p.Gain[j]);
      // Phases may differ by whole turns: 179 against -179 degrees gives 358, which remainder
      // folds to -2.
      const double dDeg =
          std::remainder(p.Phase[j] * 180 / kPi - std::atan2(im, re) * 180 / kPi, 360.0);
      worstDb = std::max(worstDb, std::fabs(db - spiceDb));
      worstDeg = std::max(worstDeg, std::fabs(dDeg));
      // The deepest attenuation below 0 dB among the compared values; gains above 0 dB leave it
      // alone.
      range = std::max(range, -spiceDb);
    }
  }
}

TEST(WideSpreadSweepTest, RefusedFamiliesAgreeWithNgspice) {
  ASSERT_TRUE(NgspiceInstalled()) << kNgspiceMissing;
  for (const char* name :
       {"rc_ladder_23.ckt", "rc_taper10_7.ckt", "rlc_random_14.ckt", "input_filter_7.ckt"}) {
    // Fresh zeros for each file: if the comparison stops before its first row, range stays 0 and
    // fails the check below, so missing data cannot pass for agreement.
    double worstDb = 0, worstDeg = 0, range = 0;
    CompareWithNgspice(name, worstDb, worstDeg, range);
    std::printf("[ measured ] %s against ngspice: worst %.3g dB, %.3g deg over %.0f dB\n", name,
                worstDb, worstDeg, range);
    EXPECT_GT(range, 40) << name;  // a real curve, far down the stop band
    // 0.01 dB allows a gain error of about 0.12 percent.
    EXPECT_LT(worstDb, 0.01) << name;
    EXPECT_LT(worstDeg, 0.1) << name;
  }
}

}  // namespace
}  // namespace cirvo::test
