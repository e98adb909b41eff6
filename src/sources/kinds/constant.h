// "Constant": the value of setting 1.
#pragma once

#include "sources/kinds/kind_helpers.h"

namespace cirvo::kinds {

class ConstantKind : public Kind<ConstantKind> {
 public:
  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  void Report(const GenReport& r) const override { r.Line("Constant =" + r.S[1] + r.U); }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    (*g.Par)[1][size_t(n)] = ParseValue(slot.Setting[1]);
  }

  void Evaluate(GenSweep& g, int n) override { g.SimVector[size_t(n)] = (*g.Par)[1][size_t(n)]; }
};

}  // namespace cirvo::kinds
