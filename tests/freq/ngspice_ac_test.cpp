// The frequency sweep of an example circuit, loaded and analysed as the program does it,
// against ngspice's AC analysis of the same netlist at every swept frequency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "support/ngspice.h"

namespace cirvo::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(NgspiceAcTest, RlcBandPassSweepMatchesTheAcAnalysis) {
  ASSERT_TRUE(NgspiceInstalled()) << kNgspiceMissing;
  auto m = std::make_unique<Model>();
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = CIRVO_SOURCE_DIR "/data/examples/rlc_bandpass.ckt";
  LoadCircuit(*m);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  RunAnalysisChain(*m);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  ASSERT_EQ(m->InputCount, 1);
  ASSERT_EQ(m->ProbeCount, 1);

  // The frequency window's sweep with the file's settings (100 Hz to 20 kHz, logarithmic).
  auto f = std::make_unique<FreqState>();
  for (int i = 0; i < 9; ++i) f->Text1[size_t(i)].Text = m->SweepSettings[size_t(10 + i)];
  f->SweepScale = LeadingNumber(m->SweepSettings[19]) != 0 ? 1 : 0;
  f->YScale = 0;
  m->NewAnalysis = true;
  FakeHost host;
  RecordingSurface plot(7695, 4830);
  FindCoefficients(*m, *f, host);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  FrequencySweep(*m, *f, plot, host);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  ASSERT_EQ(f->SweepScale, 1);
  ASSERT_EQ(f->SweptPoints.size(), 401u);

  std::vector<std::string> vectors;
  std::string why;
  const std::string netlist = SpiceNetlist(*m, {"DC 0 AC 1"}, vectors, why);
  ASSERT_FALSE(netlist.empty()) << why;
  ASSERT_EQ(vectors.size(), 1u);
  // One single-frequency AC analysis per swept point, all appended to one data file.
  std::string deck = "* rlc_bandpass.ckt\n" + netlist +
                     ".options numdgt=15\n.control\nset wr_singlescale\nset appendwrite\n";
  for (const auto& p : f->SweptPoints) {
    const std::string hz = SpiceNumber(p.FreqHz);
    deck += "ac lin 1 " + hz + " " + hz + "\nwrdata " + NgspiceFile("rlc_bandpass_ac", "txt") +
            " " + vectors[0] + "\n";
  }
  deck += ".endc\n.end\n";
  const auto rows = RunNgspice("rlc_bandpass_ac", deck, why);
  ASSERT_EQ(rows.size(), f->SweptPoints.size()) << why;

  double worstDb = 0, worstDeg = 0, gainRange = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& p = f->SweptPoints[i];
    ASSERT_EQ(rows[i].size(), 3u);
    ASSERT_NEAR(rows[i][0], p.FreqHz, 1e-8 * p.FreqHz);  // written with 9 digits
    const double re = rows[i][1], im = rows[i][2];
    const double spiceDb = 20 * std::log10(std::hypot(re, im));
    const double spiceDeg = std::atan2(im, re) * 180 / kPi;
    const double db = 20 * std::log10(p.Gain[1]);
    double dDeg = std::remainder(p.Phase[1] * 180 / kPi - spiceDeg, 360.0);  // fold by turns
    worstDb = std::max(worstDb, std::fabs(db - spiceDb));
    worstDeg = std::max(worstDeg, std::fabs(dDeg));
    gainRange = std::max(gainRange, -spiceDb);
  }
  std::printf("[ measured ] rlc_bandpass: %zu points, worst %.3g dB, worst %.3g deg\n", rows.size(),
              worstDb, worstDeg);
  EXPECT_GT(gainRange, 20);  // the band edges lie well below the peak: a real curve
  EXPECT_LT(worstDb, 0.01);
  EXPECT_LT(worstDeg, 0.1);
}

}  // namespace
}  // namespace cirvo::test
