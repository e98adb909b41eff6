// Extreme sweep settings in every slot must end in a reading or a status message, never in
// undefined behaviour (the sanitizer build aborts on it): a timebase of 1e39 on a circuit
// without states used to index a wave table at 2^63, a dB/div of 1e9 overflowed an int while
// the axes were labelled.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "freq/coefficients.h"
#include "freq/frequency_sweep.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/null_surface.h"
#include "scope/frm_scoop.h"
#include "support/fake_host.h"

namespace cirvo {
namespace {

std::unique_ptr<Model> Loaded(const std::string& example) {
  auto m = std::make_unique<Model>();
  m->ProgramFolder = std::string(CIRVO_SOURCE_DIR) + "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + example;
  EXPECT_TRUE(LoadCircuit(*m)) << example;
  return m;
}

class ExtremeSettings : public ::testing::TestWithParam<const char*> {};

TEST_P(ExtremeSettings, EverySlotEndsInAReadingOrAStatusMessage) {
  const char* example = GetParam();
  {
    auto m = Loaded(example);
    RunAnalysisChain(*m);
    ASSERT_EQ(m->StatusCode, 0);
    EXPECT_EQ(m->StateCount == 0, std::string(example) == "gen_multiplier.ckt");
  }
  const char* values[] = {"0", "-1", "1e39", "inf", "nan", "-1e39"};
  int stopped = 0, swept = 0;
  for (int slot = 0; slot <= 30; ++slot) {
    for (const char* value : values) {
      SCOPED_TRACE(std::string(example) + " slot " + std::to_string(slot) + " = " + value);
      for (int sweep : {1, 2}) {
        auto m = Loaded(example);
        m->SweepSettings[size_t(slot)] = value;
        RunAnalysisChain(*m);
        if (m->StatusCode != 0) continue;  // refused before a sweep: fine
        FakeHost host;
        NullSurface screen;
        if (sweep == 1) {
          m->AnalysisMode = 1;
          m->NewAnalysis = true;
          auto scope = std::make_unique<FrmScoop>(*m, host, screen);
          if (scope->Show()) scope->TrigClick();
        } else {
          FreqState f;
          for (int i = 0; i < 9; ++i) f.Text1[size_t(i)].Text = m->SweepSettings[size_t(10 + i)];
          f.SweepScale = LeadingNumber(m->SweepSettings[19]) != 0 ? 1 : 0;
          int y = RoundToInt16(LeadingNumber(m->SweepSettings[20]));
          f.YScale = y >= 0 && y <= 2 ? y : 0;
          m->NewAnalysis = true;
          FindCoefficients(*m, f, host);
          if (m->StatusCode == 0) FrequencySweep(*m, f, screen, host);
        }
        ++swept;
        if (m->StatusCode != 0) {
          ++stopped;
          EXPECT_FALSE(StatusLine(*m).empty());
        }
      }
    }
  }
  EXPECT_GT(swept, 100);
  // Refusals are told (checked above); how many there are depends on the circuit.
  RecordProperty("stopped", stopped);
}

INSTANTIATE_TEST_SUITE_P(Circuits, ExtremeSettings,
                         ::testing::Values("rc_lowpass.ckt", "gen_multiplier.ckt"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "WithStates" : "WithoutStates");
                         });

}  // namespace
}  // namespace cirvo
