// "Variable DC": a level the user moves with the scope window's arrows; setting 1 is where it
// starts, setting 2 the change per click.
#pragma once

#include "sources/kinds/kind_helpers.h"

namespace cirvo::kinds {

class VariableDcKind : public Kind<VariableDcKind> {
 public:
  bool OnePerCircuit() const override { return true; }

  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  void Report(const GenReport& r) const override {
    r.Line("Variable DC source is initialy " + r.S[1] + ", incr/decr with " + r.S[2]);
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    g.M->VarSourceStep = ParseValue(slot.Setting[2]);
    g.SimVector[size_t(n)] = g.M->VarSourceValue;
  }

  void Evaluate(GenSweep& g, int n) override { g.SimVector[size_t(n)] = g.M->VarSourceValue; }
};

}  // namespace cirvo::kinds
