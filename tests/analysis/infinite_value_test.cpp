// Element values beyond single precision read as infinite; the analysis refuses them as
// "Component(s) without value" (found by the random soak: a 1e40 resistor gave frequency curves
// that were not numbers).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"
#include "support/circuit_builder.h"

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

TEST(InfiniteValue, SoakCircuitIsRefused) {
  std::ifstream in(CIRVO_SOURCE_DIR "/tests/data/fuzz_regressions/soak_infinite_resistor.ckt",
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  auto m = StartModel();
  ASSERT_EQ(ReadCircuitText(*m, text.str(), "soak_infinite_resistor.ckt").Code, 0);
  RunAnalysisChain(*m);
  EXPECT_EQ(m->StatusCode, kStatusNoValue) << StatusLine(*m);
}

struct ValueCase {
  int kind;
  const char* value;
  int status;
};

// A source, a part under test in series and a grounded resistor with a probe.
TEST(InfiniteValue, ValuesBeyondSinglePrecisionHaveNoValue) {
  const ValueCase cases[] = {
      {kResistor, "1k", 0},
      {kResistor, "3e38", 0},
      {kResistor, "1e40", kStatusNoValue},
      {kResistor, "1e39", kStatusNoValue},
      {kResistor, "-1e39", kStatusNoValue},
      {kResistor, "0", kStatusNoValue},
      {kCapacitor, "1u", 0},
      {kCapacitor, "1e40", kStatusNoValue},
      {kInductor, "1e30T", kStatusNoValue},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.value);
    auto m = StartModel();
    CircuitBuilder b(*m);
    b.V(b.Ve(1, 1), "Sine1");
    b.Ground(1, 2);
    b.Generator(1, "Sine1", "50", "0", "1", "0");
    b.Add(c.kind, b.H(1, 1), c.value);
    b.R(b.Ve(2, 1), "1k", b.VoltageProbe(1));
    b.Ground(2, 2);
    RunAnalysisChain(*m);
    EXPECT_EQ(m->StatusCode, c.status) << StatusLine(*m);
  }
}

}  // namespace
}  // namespace cirvo
