// "Polynomial": setting 2 x^2 + setting 3 x + setting 4 of the driving probe x (setting 1).
#pragma once

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenPolynomial = 14;
}  // namespace cirvo

namespace cirvo::kinds {

class PolynomialKind : public Kind<PolynomialKind, kGenPolynomial> {
 public:
  const char* ShippedName() const override { return "POL"; }
  int DriverSetting() const override { return 1; }

  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  void Report(const GenReport& r) const override {
    r.Line("Polyn.source=" + r.S[2] + "x2 +" + r.S[3] + "x +" + r.S[4] + " ;  x=probe(" + r.S[1] +
           ")");
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    auto& par = g.Par();
    const size_t j = size_t(n);
    const float sd = g.Scale(DriverOf(g, n));
    par[2][j] = ParseValue(set[2]) / (sd * sd);
    par[3][j] = ParseValue(set[3]) / sd;
    par[4][j] = ParseValue(set[4]);
  }

  void Evaluate(GenSweep& g, int n) override {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    const double p = g.Output(DriverOf(g, n));
    g.Input(n) = par[2][j] * p * p + par[3][j] * p + par[4][j];
  }
};

}  // namespace cirvo::kinds
