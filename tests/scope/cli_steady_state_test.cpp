// cirvo-cli time --steady-state as a separate process: the slow RC filter's periodic pass
// against its closed form, the one line on standard error, a refusal that writes nothing, and
// the options it does not go with.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/cli_run.h"

namespace {

using cirvo::test::Cli;
using cirvo::test::CliRun;
using cirvo::test::Csv;

constexpr double kPi = 3.14159265358979323846;

std::string TestCircuit(const char* name) {
  return std::string(CIRVO_SOURCE_DIR) + "/tests/data/" + name;
}

// Standard error of a run (standard output discarded) and its exit code.
CliRun CliErrors(const std::string& args) {
  const std::string cmd = std::string(CIRVO_BINARY_DIR) + "/cirvo-cli " + args + " 2>&1 >/dev/null";
  CliRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// 5 V + 10 V sin(2 pi 50 t) through 10k into 470 uF, settled: 5 + A sin(w t - phi).
double SettledRc(double t) {
  const double w = 2 * kPi * 50, wrc = w * double(10e3f) * double(470e-6f);
  const double a = 10 / std::sqrt(1 + wrc * wrc), phi = std::atan(wrc);
  return 5 + a * std::sin(w * t - phi);
}

TEST(CliSteadyStateTest, SlowRcFilterWritesTheSettledPass) {
  const std::string file = TestCircuit("steady_rc_slow.ckt");
  CliRun r = Cli("time " + file + " --steady-state --csv -");
  ASSERT_EQ(r.exitCode, 0);
  auto rows = Csv(r.out);
  ASSERT_EQ(rows[0], (std::vector<std::string>{"t", "V1"}));
  ASSERT_EQ(rows.size(), 1u + 480u);  // exactly one pass: resolution 5, a point per column
  double worst = 0;
  for (size_t j = 1; j < rows.size(); ++j) {
    const double t = std::stod(rows[j][0]);
    worst = std::max(worst, std::fabs(std::stod(rows[j][1]) - SettledRc(t)));
  }
  // Settled from the first row: the transient of 4.7 s would be 5 V here. What is left is the
  // zero-order hold's lag of half a step on a ripple of 6.8 mV (9 uV) and the CSV's digits.
  EXPECT_LT(worst, 2e-5);

  // The readings are those of that pass.
  CliRun readings = Cli("time " + file + " --steady-state");
  ASSERT_EQ(readings.exitCode, 0);
  EXPECT_NE(readings.out.find("V1 rms=5 av=5 max=5.0067"), std::string::npos) << readings.out;

  // One line on standard error: the iterations and the residual; a linear circuit needs one.
  CliRun errors = CliErrors("time " + file + " --steady-state");
  EXPECT_EQ(errors.exitCode, 0);
  EXPECT_EQ(
      errors.out.find("steady state: converged after 1 Newton iteration (2 passes), residual "), 0u)
      << errors.out;
  EXPECT_EQ(std::count(errors.out.begin(), errors.out.end(), '\n'), 1) << errors.out;
}

TEST(CliSteadyStateTest, BuckWithExactSwitchingSettlesInAFewIterations) {
  CliRun errors =
      CliErrors("time " + TestCircuit("steady_buck.ckt") + " --steady-state --exact-switching");
  EXPECT_EQ(errors.exitCode, 0);
  EXPECT_EQ(errors.out.find("steady state: converged after "), 0u) << errors.out;
  CliRun r = Cli("time " + TestCircuit("steady_buck.ckt") + " --steady-state --exact-switching");
  // 12 V at a duty of 18.6 / 39.71 us, less the switch's and diode's drops: 5.615 V.
  EXPECT_NE(r.out.find("V1 rms=5.615"), std::string::npos) << r.out;
}

TEST(CliSteadyStateTest, ARefusalWritesNoCsv) {
  const std::string csv = testing::TempDir() + "steady_refused.csv";
  std::remove(csv.c_str());
  // 50 Hz on a pass of 70 ms.
  const std::string args = "time " + std::string(CIRVO_SOURCE_DIR) +
                           "/data/examples/rc_lowpass.ckt --set 7=7m --steady-state --csv " + csv;
  CliRun errors = CliErrors(args);
  EXPECT_EQ(errors.exitCode, 1);
  EXPECT_NE(errors.out.find("SINE1 repeats every 20ms"), std::string::npos) << errors.out;
  EXPECT_FALSE(std::ifstream(csv).good());
}

TEST(CliSteadyStateTest, OptionsItDoesNotGoWith) {
  EXPECT_EQ(
      Cli("time " + TestCircuit("steady_rc_slow.ckt") + " --steady-state --passes 3").exitCode, 2);
}

}  // namespace
