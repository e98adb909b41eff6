// "Multiplier": probe 1 times the driving probe (setting 1; "S" after its number: only its sign)
// times setting 2, limited above by setting 3.
#pragma once

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenMultiplier = 13;
}  // namespace cirvo

namespace cirvo::kinds {

class MultiplierKind : public Kind<MultiplierKind, kGenMultiplier> {
 public:
  const char* ShippedName() const override { return "MUL"; }
  bool MulSelf = false;  // the driving probe gives only its sign

  int DriverSetting() const override { return 1; }

  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  void Report(const GenReport& r) const override {
    r.Line("Mul.source=Probe(1) x Probe(" + r.S[1] + ") x " + r.S[2]);
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    auto& par = g.Par();
    const size_t j = size_t(n);
    const float sd = g.Scale(DriverOf(g, n));
    MulSelf = Position(set[1], "S") >= 2;  // a capital S after the probe number
    const float pv2 = ParseValue(set[2]);
    par[2][j] = MulSelf ? pv2 / g.Scale(1) : pv2 / (sd * g.Scale(1));
    par[3][j] = ParseValue(set[3]);
  }

  void Evaluate(GenSweep& g, int n) override {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    const double p = g.Output(DriverOf(g, n));
    double v = par[2][j] * g.Output(1);
    v = MulSelf ? Sign(p) * v : p * v;
    if (v > par[3][j]) v = par[3][j];  // an upper limit only
    g.Input(n) = v;
  }
};

}  // namespace cirvo::kinds
