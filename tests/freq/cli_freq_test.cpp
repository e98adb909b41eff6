// cirvo-cli freq and coefficients on the example circuits, run as a separate process.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using cirvo::test::Cli;
using cirvo::test::CliRun;
using cirvo::test::Csv;
using cirvo::test::Example;

TEST(CliFreqTest, RlcBandPassCsvAgainstClosedForm) {
  CliRun r = Cli("freq " + Example("rlc_bandpass.ckt") + " --csv -");
  ASSERT_EQ(r.exitCode, 0);
  auto rows = Csv(r.out);
  ASSERT_EQ(rows[0], (std::vector<std::string>{"f", "V1_dB", "V1_deg"}));
  ASSERT_EQ(rows.size(), 1u + 401u);  // 400 intervals
  EXPECT_DOUBLE_EQ(std::stod(rows[1][0]), 100);
  EXPECT_NEAR(std::stod(rows.back()[0]), 20000, 1e-3);
  const double l = double(0.01f), c = double(1e-6f);
  for (size_t i = 1; i < rows.size(); i += 37) {
    double f = std::stod(rows[i][0]);
    double w = 2 * kPi * f;
    std::complex<double> t = 100.0 / std::complex<double>(110, w * l - 1 / (w * c));
    EXPECT_NEAR(std::stod(rows[i][1]), 20 * std::log10(std::abs(t)), 1e-5) << f;
    EXPECT_NEAR(std::stod(rows[i][2]), std::arg(t) * 180 / kPi, 1e-4) << f;
  }
}

TEST(CliFreqTest, SettingsOverrideTheFile) {
  CliRun r =
      Cli("freq " + Example("rlc_bandpass.ckt") + " --set 11=5k --set 12=100 --set 19=0 --csv -");
  ASSERT_EQ(r.exitCode, 0);
  auto rows = Csv(r.out);
  ASSERT_EQ(rows.size(), 1u + 101u);
  // Linear axis: evenly spaced from 100 Hz, ending just short of 5 kHz.
  double step = std::stod(rows[2][0]) - std::stod(rows[1][0]);
  EXPECT_NEAR(step, 4900 / 100.01, 1e-3);
  EXPECT_NEAR(std::stod(rows.back()[0]), 100 + 100 * 4900 / 100.01, 0.01);
}

TEST(CliFreqTest, UsageAndFailures) {
  EXPECT_EQ(Cli("freq").exitCode, 2);
  EXPECT_EQ(Cli("freq " + Example("rlc_bandpass.ckt") + " --set 99=x").exitCode, 2);
  EXPECT_EQ(Cli("freq " + Example("rlc_bandpass.ckt") + " --bogus").exitCode, 2);
  EXPECT_EQ(Cli("freq /nonexistent/file.ckt --csv -").exitCode, 1);
  EXPECT_EQ(Cli("coefficients").exitCode, 2);
  // No source of that name and no way to pick one is not an error: the first source is used.
  EXPECT_EQ(Cli("freq " + Example("rlc_bandpass.ckt") + " --set 14=NOSUCH").exitCode, 0);
}

TEST(CliFreqTest, CoefficientsOfTheSallenKeyFilter) {
  CliRun r = Cli("coefficients " + Example("sallen_key_lowpass.ckt"));
  ASSERT_EQ(r.exitCode, 0);
  std::istringstream in(r.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Coefficients of Transfer Function T(s)");
  EXPECT_EQ(lines[1].rfind("T(s) as function of s times 674199", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2],
            "s^    Denom coefficient              Numerator  probe 1             Idem, probe 2");
  // Den(p) = p^2 + a1 p + a0 in p = s / TimeScale; a0 = 1/(R1 R2 C1 C2 TimeScale^2) = 1e-8 and
  // the numerator's constant term equals it (unity gain at DC).
  double a0 = std::stod(lines[5].substr(5, 25));
  double b0 = std::stod(lines[5].substr(29));
  EXPECT_NEAR(a0, 1e-8, 1e-14);
  EXPECT_NEAR(b0, a0, 1e-14);
  double ts = std::stod(lines[1].substr(28));
  double a1 = std::stod(lines[4].substr(5, 25));
  // s-domain: s^2 + (1/(R1 C1) + 1/(R2 C1)) s + ...: a1 TimeScale = 2/(10k 22n).
  EXPECT_NEAR(a1 * ts, 2 / (1e4 * double(22e-9f)), 1e-3);
}

}  // namespace
