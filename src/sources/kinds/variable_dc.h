// "Variable DC": a level the user moves with the scope window's arrows; setting 1 is where it
// starts, setting 2 the change per click.
#pragma once

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenVariableDC = 2;
}  // namespace cirvo

namespace cirvo::kinds {

class VariableDcKind : public Kind<VariableDcKind, kGenVariableDC> {
 public:
  const char* ShippedName() const override { return "VA"; }
  bool OnePerCircuit() const override { return true; }
  CircuitTies Ties() const override { return {.VariableLevel = true}; }

  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  void Report(const GenReport& r) const override {
    r.Line("Variable DC source is initialy " + r.S[1] + ", incr/decr with " + r.S[2]);
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    g.M().VarSourceStep = ParseValue(slot.Setting[2]);
    g.Input(n) = g.M().VarSourceValue;
  }

  void Evaluate(GenSweep& g, int n) override { g.Input(n) = g.M().VarSourceValue; }
};

}  // namespace cirvo::kinds
