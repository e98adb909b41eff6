// "Noise": uniform noise of setting 1 peak to peak around the offset of setting 2; setting 3 = 1
// makes it peaky (the cube of the uniform number).
#pragma once

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenNoise = 9;
}  // namespace cirvo

namespace cirvo::kinds {

class NoiseKind : public Kind<NoiseKind, kGenNoise> {
 public:
  GenRepeat Repeats(const GenSweep&, int) const override {
    return GenRepeat::Running("draws random numbers");
  }

  const char* ShippedName() const override { return "NOI"; }
  void Report(const GenReport& r) const override {
    r.Line("Noise source has amplitude " + r.S[1] + r.U + "pk-pk,  offset = " + r.S[2] + r.U);
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    auto& par = g.Par();
    const size_t j = size_t(n);
    par[1][j] = float(EngineeringValue(set[1]));
    par[2][j] = float(EngineeringValue(set[2]));
    par[3][j] = float(LeadingNumber(set[3]));
  }

  void Evaluate(GenSweep& g, int n) override {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    double r = g.Random() - 0.5;
    if (par[3][j] == 1) r = 4 * r * r * r;
    g.Input(n) = par[2][j] + par[1][j] * r;
  }
};

}  // namespace cirvo::kinds
