// Every example circuit of data/examples/ loads, analyses and runs a scope pass without a status
// code, draws a trace for each of its probes and tells the user what it shows; a few readings
// are checked against estimates made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"
#include "scope/frm_scoop.h"
#include "support/builtin_kinds.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo::test {
namespace {

std::vector<std::string> ExampleFiles() {
  std::vector<std::string> files;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(CIRVO_SOURCE_DIR) + "/data/examples"))
    if (e.path().extension() == ".ckt") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

struct ExampleRun {
  Model m;
  FakeHost host;
  RecordingSurface screen{7395, 5055};
  std::unique_ptr<FrmScoop> f;

  explicit ExampleRun(const std::string& path) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    ApplyStartDefaults(m);
    m.CircuitPath = path;
    LoadCircuit(m);
    if (m.StatusCode != 0) return;
    RunAnalysisChain(m);
    if (m.StatusCode != 0) return;
    m.AnalysisMode = 1;
    m.NewAnalysis = true;
    f = std::make_unique<FrmScoop>(m, host, screen);
    if (f->Show()) f->TrigClick();
  }

  // The average over the last pass of channel k, in volts or amperes.
  double Average(int k) const {
    const int o = m.ProbeOutput[size_t(k)];
    const ScopeEngine& s = f->S;
    return s.PixelStep * s.DmmSum[size_t(o)] / (s.Sensitivity[size_t(o)] * s.SamplesPerSweep);
  }
  double Max(int k) const {
    const int o = m.ProbeOutput[size_t(k)];
    return f->S.DmmMax[size_t(o)] / f->S.Sensitivity[size_t(o)];
  }
};

TEST(ExamplesTest, EveryExampleRunsAPassAndDrawsItsProbes) {
  const std::vector<std::string> files = ExampleFiles();
  ASSERT_GE(files.size(), 17u);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    auto run = std::make_unique<ExampleRun>(path);
    ASSERT_EQ(run->m.StatusCode, 0) << StatusLine(run->m);
    ASSERT_TRUE(run->f);
    EXPECT_EQ(run->f->S.SettingsError, SettingsRefusal::None);
    EXPECT_EQ(run->f->S.SweepPhase, kSweepStopped);
    EXPECT_FALSE(run->m.CircuitInfo.empty());
    EXPECT_GT(run->m.ProbeCount, 0);
    for (int k = 1; k <= 6; ++k) {
      if (run->m.ProbeKind[size_t(k)] < 2) continue;
      int segments = 0;
      for (const auto& op : run->screen.Ops)
        if (op.Kind == RecordingSurface::OpKind::Line && op.Colour == run->m.TraceColour[size_t(k)])
          ++segments;
      EXPECT_GE(segments, 160) << "channel " << k;
      // Nothing leaves the range of the numbers or sits at the drawing limit.
      const int o = run->m.ProbeOutput[size_t(k)];
      EXPECT_LT(std::fabs(run->f->S.DmmMax[size_t(o)]), 500000) << "channel " << k;
      EXPECT_LT(std::fabs(run->f->S.DmmMin[size_t(o)]), 500000) << "channel " << k;
    }
  }
}

// The generator kinds the program has (the registry's numbers).
std::vector<int> RegisteredKinds() {
  std::vector<int> kinds;
  for (int k = 1; k <= kGenKindsRead; ++k)
    if (FindGeneratorKind(k)) kinds.push_back(k);
  return kinds;
}

// Every generator kind the catalogue offers appears in some example.
TEST(ExamplesTest, EveryGeneratorKindIsShown) {
  std::vector<bool> seen(kGenKindsRead + 1, false);
  for (const std::string& path : ExampleFiles()) {
    auto run = std::make_unique<ExampleRun>(path);
    ASSERT_EQ(run->m.StatusCode, 0) << path;
    for (int n = 1; n <= run->m.InputCount; ++n) {
      const int kind = run->m.Generators[size_t(n)].SourceGenKind;
      if (kind >= 0 && kind <= kGenKindsRead) seen[size_t(kind)] = true;
    }
  }
  EXPECT_GE(RegisteredKinds().size(), 18u);
  for (int kind : RegisteredKinds()) EXPECT_TRUE(seen[size_t(kind)]) << "kind " << kind;
}

// Each kind also has a small circuit of its own, for learning it without the others: an example
// where the kind drives a source and apart from sines that drive it nothing else does (the
// variable level sits in series with a constant source).
TEST(ExamplesTest, EveryGeneratorKindHasItsOwnExample) {
  std::vector<std::vector<int>> kindsOf;  // per example, the kinds of its inputs
  for (const std::string& path : ExampleFiles()) {
    auto run = std::make_unique<ExampleRun>(path);
    ASSERT_EQ(run->m.StatusCode, 0) << path;
    std::vector<int> kinds;
    for (int n = 1; n <= run->m.InputCount; ++n)
      kinds.push_back(run->m.Generators[size_t(n)].SourceGenKind);
    kindsOf.push_back(kinds);
  }
  for (int kind : RegisteredKinds()) {
    const bool variableLevel = FindGeneratorKind(kind)->Ties().VariableLevel;
    const bool own = std::any_of(kindsOf.begin(), kindsOf.end(), [&](const std::vector<int>& ks) {
      if (std::find(ks.begin(), ks.end(), kind) == ks.end()) return false;
      return std::all_of(ks.begin(), ks.end(), [&](int k) {
        return k == kind || k == kGenSine || (variableLevel && k == kGenConstant);
      });
    });
    EXPECT_TRUE(own) << "kind " << kind << " has no example of its own";
  }
}

// Readings of one pass against estimates by hand.
struct Reading {
  const char* file;
  int channel;
  bool average;  // else the maximum
  double expected, tolerance;
  const char* why;
};

TEST(ExamplesTest, ReadingsMatchHandEstimates) {
  const Reading cases[] = {
      // 9 mA load current drains 100 uF by 1.8 V per 20 ms: the mean lies about 0.9 V
      // below the 10 V peak (less the diode's 10 mV).
      {"half_wave_rectifier.ckt", 2, true, 9.1, 0.3, "ripple of a capacitor-input rectifier"},
      // Duty 1/3 of 12 V; the pass includes the start from 0.
      {"buck_converter.ckt", 1, true, 4.0, 0.4, "duty cycle times input"},
      // Six pulses: mean 1.35 * 230 V * cos 30 degrees = 269 V.
      {"thyristor_rectifier.ckt", 1, true, 269, 5, "six-pulse rectifier mean"},
      // The capacitor voltage of the variable and constant sources in series, 1 + 2 V.
      {"gen_variable_dc.ckt", 1, false, 3, 0.01, "sum of the series sources"},
      // sin^2 of a 1 V sine averages 1/2 over whole periods (2.5 periods: still 1/2).
      {"gen_noise_comparator_polynomial.ckt", 2, true, 0.5, 0.01, "mean of sin squared"},
      // The AGC settles where gain(level) = level: 1 V.
      {"gen_agc.ckt", 2, false, 1.0, 0.05, "fixed point of the gain list"},
      // The comparator is high while sin > -1/2: 240 of 360 degrees.
      {"gen_comparator.ckt", 2, true, 2.0 / 3, 0.02, "duty of an offset sine"},
      // Pulses of 1, 2 and 3 ms of 1 V every 20 ms.
      {"gen_pwm_file.ckt", 1, true, 0.3, 0.01, "mean of the drawn pulses"},
      // 0.5 sin^2 + sin averages 0.25.
      {"gen_polynomial.ckt", 2, true, 0.25, 0.01, "mean of the polynomial of a sine"},
      // 1 / (1 - 0.5) at the trough of the sine.
      {"gen_divider.ckt", 2, false, 2.0, 0.01, "reciprocal of the smallest input"},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.why);
    auto run =
        std::make_unique<ExampleRun>(std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + c.file);
    ASSERT_EQ(run->m.StatusCode, 0) << StatusLine(run->m);
    const double value = c.average ? run->Average(c.channel) : run->Max(c.channel);
    EXPECT_NEAR(value, c.expected, c.tolerance);
  }
}

}  // namespace
}  // namespace cirvo::test
