// "Comparator": setting 1 while the driving probe (setting 3) is above 0, else setting 2.
#pragma once

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenComparator = 10;
}  // namespace cirvo

namespace cirvo::kinds {

class ComparatorKind : public Kind<ComparatorKind, kGenComparator> {
 public:
  const char* ShippedName() const override { return "COMP"; }
  int DriverSetting() const override { return 3; }

  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  void Report(const GenReport& r) const override {
    r.Line("Comparator output is " + r.S[1] + r.U + " when probe(" + r.S[3] + ") >0, else " +
           r.S[2] + r.U);
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    auto& par = g.Par();
    par[1][size_t(n)] = ParseValue(slot.Setting[1]);
    par[2][size_t(n)] = ParseValue(slot.Setting[2]);
  }

  void Evaluate(GenSweep& g, int n) override {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    g.Input(n) = g.Output(DriverOf(g, n)) > 0 ? par[1][j] : par[2][j];
  }
};

}  // namespace cirvo::kinds
