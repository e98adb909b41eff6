// cirvo-cli time run as a separate process: the CSV of the RC low-pass example against the
// closed-form response, strokes, repeated passes, the readings, and the exit codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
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

// The example's step: timebase 10m (single precision) / (2 iterations * 48).
double Step() {
  return double(0.01f) / 96;
}

// The RC low-pass (1k, 10 uF) driven by sin(2 pi 50 t) from rest.
double RcSine(double t) {
  const double tau = double(1000.0f) * double(10e-6f), w = 2 * kPi * 50;
  const double a = 1 / std::sqrt(1 + w * w * tau * tau), phi = std::atan(w * tau);
  return a * std::sin(w * t - phi) + a * std::sin(phi) * std::exp(-t / tau);
}

TEST(CliTimeTest, RcLowPassCsvFollowsTheClosedForm) {
  CliRun r = Cli("time " + Example("rc_lowpass.ckt") + " --csv -");
  ASSERT_EQ(r.exitCode, 0);
  auto rows = Csv(r.out);
  ASSERT_EQ(rows[0], (std::vector<std::string>{"t", "V1"}));
  ASSERT_EQ(rows.size(), 1u + 240u);  // resolution 2: 240 points of 4 steps
  const double h = Step();
  double worst = 0;
  for (size_t j = 0; j < 240; ++j) {
    const double t = std::stod(rows[j + 1][0]);
    EXPECT_NEAR(t, 4.0 * j * h, 1e-9 * (1 + t)) << j;
    const double v = std::stod(rows[j + 1][1]);
    worst = std::max(worst, std::fabs(v - RcSine(t)));
  }
  // A zero-order hold of 104 us lags half a step: 0.303 V * w * h / 2 = 5 mV at most.
  EXPECT_LT(worst, 0.006);
  EXPECT_GT(worst, 0);  // a different method, not a copy
}

TEST(CliTimeTest, StrokesAndPassesAddRowsAtTheirTimes) {
  const double h = Step();
  CliRun strokes = Cli("time " + Example("rc_lowpass.ckt") + " --set 8=2+ --csv -");
  ASSERT_EQ(strokes.exitCode, 0);
  auto rows = Csv(strokes.out);
  ASSERT_EQ(rows.size(), 1u + 960u);  // every calculation step is a stroke
  EXPECT_NEAR(std::stod(rows[2][0]), h, 1e-12);
  EXPECT_NEAR(std::stod(rows.back()[0]), 959 * h, 1e-9);
  EXPECT_NEAR(std::stod(rows.back()[1]), RcSine(959 * h), 0.006);

  CliRun passes = Cli("time " + Example("rc_lowpass.ckt") + " --passes 3 --csv -");
  ASSERT_EQ(passes.exitCode, 0);
  rows = Csv(passes.out);
  ASSERT_EQ(rows.size(), 1u + 720u);
  for (size_t j = 0; j < 720; j += 97)
    EXPECT_NEAR(std::stod(rows[j + 1][0]), 4.0 * j * h, 1e-9) << j;
  EXPECT_NEAR(std::stod(rows.back()[1]), RcSine(719 * 4 * h), 0.006);

  CliRun timebase = Cli("time " + Example("rc_lowpass.ckt") + " --set 7=1m --set 8=1 --csv -");
  ASSERT_EQ(timebase.exitCode, 0);
  rows = Csv(timebase.out);
  ASSERT_EQ(rows.size(), 1u + 160u);  // resolution 1: 160 points of 3 steps
  EXPECT_NEAR(std::stod(rows[2][0]), 3 * double(0.001f) / 48, 1e-12);
}

TEST(CliTimeTest, ReadingsOfTheLastPassAndTheSpectrum) {
  const std::string csv = testing::TempDir() + "cli_time_rc.csv";
  CliRun r = Cli("time " + Example("rc_lowpass.ckt") + " --passes 2 --set 0=1 --csv " + csv);
  ASSERT_EQ(r.exitCode, 0);
  std::istringstream out(r.out);
  std::string line;
  std::getline(out, line);
  double rms, av, max, min, pkpk;
  ASSERT_EQ(std::sscanf(line.c_str(), "V1 rms=%lf av=%lf max=%lf min=%lf pkpk=%lf", &rms, &av, &max,
                        &min, &pkpk),
            5)
      << line;
  // The second pass is in steady state: amplitude 1 / sqrt(1 + (w tau)^2) = 0.303 V.
  const double a = 1 / std::sqrt(1 + std::pow(2 * kPi * 50 * 0.01, 2));
  EXPECT_NEAR(rms, a / std::sqrt(2), 0.002);
  EXPECT_NEAR(av, 0, 0.002);
  EXPECT_NEAR(max, a, 0.003);
  EXPECT_NEAR(min, -a, 0.003);
  EXPECT_NEAR(pkpk, 2 * a, 0.005);
  EXPECT_NE(r.out.find("Trace 1 Largest peak is"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("mV at 50 Hz"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("pass time:"), std::string::npos);
  std::ifstream in(csv);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "t,V1");
}

TEST(CliTimeTest, ExitCodes) {
  EXPECT_EQ(Cli("time").exitCode, 2);
  EXPECT_EQ(Cli("time " + Example("rc_lowpass.ckt") + " --passes 0").exitCode, 2);
  EXPECT_EQ(Cli("time " + Example("rc_lowpass.ckt") + " --set X=1").exitCode, 2);
  EXPECT_EQ(Cli("time " + Example("rc_lowpass.ckt") + " --csv").exitCode, 2);  // no OUT
  EXPECT_EQ(Cli("time /nonexistent/none.ckt").exitCode, 1);

  // The example with its source renamed to a name no generator kind knows.
  std::ifstream in(Example("rc_lowpass.ckt"));
  std::stringstream text;
  text << in.rdbuf();
  std::string ckt = text.str();
  const size_t at = ckt.find("\"SINE1\"");
  ASSERT_NE(at, std::string::npos);
  ckt.replace(at, 7, "\"XYZ1\"");
  const std::string path = testing::TempDir() + "cli_time_unknown.ckt";
  std::ofstream(path) << ckt;
  CliRun bad = Cli("time " + path + " --csv -");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.out, "");
}

}  // namespace
