// "Clip": the driving probe (setting 4) times the gain of setting 3, limited to setting 1 above
// and setting 2 below; with a "D" in setting 4 the part outside the limits instead.
#pragma once

#include <algorithm>

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenClip = 8;
}  // namespace cirvo

namespace cirvo::kinds {

class ClipKind : public Kind<ClipKind, kGenClip> {
 public:
  const char* ShippedName() const override { return "CLIP"; }
  int DriverSetting() const override { return 4; }

  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  void Report(const GenReport& r) const override {
    r.Line("Clipsource driven by probe " + r.S[4] + " outside " + r.S[2] + " or " + r.S[1] +
           " has input gain " + r.S[3] + " x");
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    auto& par = g.Par();
    const size_t j = size_t(n);
    par[1][j] = float(EngineeringValue(set[1]));
    par[2][j] = float(EngineeringValue(set[2]));
    par[3][j] = ParseValue(set[3]) / g.Scale(DriverOf(g, n));
    par[4][j] = float(Position(set[4], "D"));
  }

  void Evaluate(GenSweep& g, int n) override {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    const double v = par[3][j] * g.Output(DriverOf(g, n));
    double limited = std::min(v, double(par[1][j]));
    limited = std::max(limited, double(par[2][j]));  // the lower limit is applied last
    g.Input(n) = par[4][j] > 0.1 ? v - limited : limited;
  }
};

}  // namespace cirvo::kinds
