// "Sliding mode": plus or minus setting 1 from the driving probe (setting 2) and probe 1, with
// the hysteresis of setting 3.
#pragma once

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenSlidingMode = 16;
}  // namespace cirvo

namespace cirvo::kinds {

class SlidingModeKind : public Kind<SlidingModeKind, kGenSlidingMode> {
 public:
  const char* ShippedName() const override { return "SL"; }
  float SlideHyst = 0;
  bool SlideState = false;

  int DriverSetting() const override { return 2; }

  GenRepeat Repeats(const GenSweep&, int) const override {
    return GenRepeat::Running("keeps a hysteresis state of its own");
  }

  void Report(const GenReport& r) const override {
    r.Line("Sliding Mode source=" + r.S[1] + "x{probe(" + r.S[2] +
           ") XOR probe1, hysteresis =" + r.S[3]);
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    g.Par()[1][size_t(n)] = float(EngineeringValue(slot.Setting[1]));
    SlideHyst = ParseValue(slot.Setting[3]) * g.Scale(DriverOf(g, n));
  }

  void BeginSweep() override { SlideState = false; }

  void Evaluate(GenSweep& g, int n) override {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    const double p = g.Output(DriverOf(g, n));
    const double p1 = g.Output(1);
    if (p > SlideHyst) SlideState = true;
    if (p < -SlideHyst) SlideState = false;
    double v = 0;
    if (SlideState && p1 > SlideHyst) {
      v = par[1][j];
    } else if (p1 < -SlideHyst && !SlideState) {
      v = -par[1][j];
    }
    g.Input(n) = v;
  }
};

}  // namespace cirvo::kinds
