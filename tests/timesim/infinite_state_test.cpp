// A start value beyond the numbers (found by the random soak): the pass stops with "Overflow:
// circuit unstable" instead of handing not-a-number coordinates to the screen, where a line
// across billions of pixels never ended.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"
#include "scope/frm_scoop.h"
#include "support/circuit_builder.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

using test::CircuitBuilder;

std::unique_ptr<Model> StartModel() {
  auto m = std::make_unique<Model>();
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  for (auto& g : m->Generators) g.Setting[0] = "*";
  return m;
}

// One pass of "New Sweep"; the status code it ends with.
int SweepOnce(Model& m, RecordingSurface& screen) {
  RunAnalysisChain(m);
  EXPECT_EQ(m.StatusCode, 0) << StatusLine(m);
  FakeHost host;
  auto scope = std::make_unique<FrmScoop>(m, host, screen);
  m.AnalysisMode = 1;
  m.NewAnalysis = true;
  EXPECT_TRUE(scope->Show());
  scope->TrigClick();
  EXPECT_EQ(scope->S.SettingsError, SettingsRefusal::None);
  return m.StatusCode;
}

void ExpectFiniteLines(const RecordingSurface& screen) {
  for (const auto* op : screen.OpsOf(RecordingSurface::OpKind::Line)) {
    ASSERT_TRUE(std::isfinite(op->X1) && std::isfinite(op->Y1) && std::isfinite(op->X2) &&
                std::isfinite(op->Y2));
  }
}

TEST(InfiniteState, SoakCircuitStopsWithOverflow) {
  std::ifstream in(CIRVO_SOURCE_DIR "/tests/data/fuzz_regressions/soak_infinite_start.ckt",
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  auto m = StartModel();
  ASSERT_EQ(ReadCircuitText(*m, text.str(), "soak_infinite_start.ckt").Code, 0);
  RecordingSurface screen(7395, 5055);
  EXPECT_EQ(SweepOnce(*m, screen), kStatusSweepOverflow);
  ExpectFiniteLines(screen);
}

// The smallest case: a capacitor whose start voltage reads as infinite (1e300 in single
// precision), probed directly and through a resistor.
TEST(InfiniteState, InfiniteStartVoltageStopsTheFirstStep) {
  auto m = StartModel();
  CircuitBuilder b(*m);
  b.V(b.Ve(1, 1), "Sine1");
  b.Ground(1, 2);
  b.Generator(1, "Sine1", "50", "0", "1", "0");
  b.R(b.H(1, 1), "1k", b.CurrentProbe(2));
  b.C(b.Ve(2, 1), "1u,1e300", b.VoltageProbe(1));
  b.Ground(2, 2);
  RecordingSurface screen(7395, 5055);
  EXPECT_EQ(SweepOnce(*m, screen), kStatusSweepOverflow);
  ExpectFiniteLines(screen);
}

}  // namespace
}  // namespace cirvo
