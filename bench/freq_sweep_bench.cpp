// The frequency sweep of a 25-state, 6-probe model: 1001 points on a logarithmic axis, with the
// drawing going to a surface that does nothing, so the numbers show the evaluation itself.
#include <benchmark/benchmark.h>

#include "../tests/freq/freq_fixture.h"
#include "freq/coefficients.h"
#include "freq/frequency_sweep.h"
#include "platform/fake_host.h"

namespace cirvo {
namespace {

class NullSurface : public Surface {
 public:
  double ScaleWidth() const override { return 7695; }
  double ScaleHeight() const override { return 4830; }
  void Cls() override {}
  void Line(double, double, double, double, uint32_t) override {}
  void Box(double, double, double, double, uint32_t) override {}
  void FilledBox(double, double, double, double, uint32_t) override {}
  void Circle(double, double, double, uint32_t) override {}
  void PSet(double, double, uint32_t) override {}
  uint32_t Point(double, double) const override { return kWhite; }
  void Print(const std::string&, bool) override {}
  double TextWidth(const std::string& text) const override { return 105.0 * text.size(); }
  double TextHeight(const std::string&) const override { return 195; }
  void SetFont(const std::string&, double, bool) override {}
  void PaintPicture(const Bitmap&, double, double, RasterOp) override {}
  Bitmap Snapshot() const override { return Bitmap(); }
};

struct Rig {
  Model m;
  FreqState f;
  FakeHost host;
  NullSurface plot;
  Rig() {
    test::SweepDefaults(m);
    test::LoadStateSpace(m, test::RandomStable(25, 2, 6, 2024), 1);
    m.SweepSettings[10] = "1m";
    m.SweepSettings[11] = "1k";
    m.SweepSettings[12] = "1000";
    f.Text1[5].Text = "0";
    FindCoefficients(m, f, host);
  }
};

void BM_FrequencySweep1001Points(benchmark::State& state) {
  Rig rig;
  if (rig.m.StatusCode != 0) {
    state.SkipWithError("coefficients failed");
    return;
  }
  for (auto _ : state) {
    rig.m.NewAnalysis = true;
    FrequencySweep(rig.m, rig.f, rig.plot, rig.host);
    benchmark::DoNotOptimize(rig.f.SweptPoints.data());
  }
  state.counters["points"] = double(rig.f.SweptPoints.size());
}
BENCHMARK(BM_FrequencySweep1001Points)->Unit(benchmark::kMicrosecond);

void BM_FindCoefficients25States(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    FindCoefficients(rig.m, rig.f, rig.host);
    benchmark::DoNotOptimize(rig.f.DenCoef.data());
  }
}
BENCHMARK(BM_FindCoefficients25States)->Unit(benchmark::kMicrosecond);

void BM_Sanalyze25States6Probes(benchmark::State& state) {
  Rig rig;
  double w = 0.37;
  for (auto _ : state) {
    Sanalyze(rig.m, rig.f, w);
    benchmark::DoNotOptimize(rig.f.Gain.data());
  }
}
BENCHMARK(BM_Sanalyze25States6Probes);

}  // namespace
}  // namespace cirvo

BENCHMARK_MAIN();
