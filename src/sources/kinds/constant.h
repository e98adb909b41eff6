// "Constant": the value of setting 1.
#pragma once

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenConstant = 12;
}  // namespace cirvo

namespace cirvo::kinds {

class ConstantKind : public Kind<ConstantKind, kGenConstant> {
 public:
  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  const char* ShippedName() const override { return "CONST"; }
  void Report(const GenReport& r) const override { r.Line("Constant =" + r.S[1] + r.U); }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    g.Par()[1][size_t(n)] = ParseValue(slot.Setting[1]);
  }

  void Evaluate(GenSweep& g, int n) override { g.Input(n) = g.Par()[1][size_t(n)]; }
};

}  // namespace cirvo::kinds
