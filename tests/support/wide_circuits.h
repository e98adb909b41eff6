// Circuits whose time constants lie far apart (long and tapered ladders, filters with parts
// spread over decades), drawn on the grid as a user would: the families whose transfer
// functions the coefficient recursion cannot give and the direct evaluation must.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"
#include "support/circuit_builder.h"

namespace cirvo::test {

// A ladder drawn from left to right in bands of three grid rows: series parts on the top row,
// shunt parts down to a ground, and a label pair carrying the chain on to the next band.
class LadderDrawer {
 public:
  // Starts at a voltage source "Sine1" (1 V, 1 kHz sine) at column 1, row 1.
  explicit LadderDrawer(CircuitBuilder& b);
  // Starts at a label named `from` in column 1 of the given row (a chain hung on a node drawn
  // elsewhere, which carries a label of the same name).
  LadderDrawer(CircuitBuilder& b, const std::string& from, int row);

  void Series(int kind, const std::string& value, int label = 0);
  void Shunt(int kind, const std::string& value, int label = 0);

 private:
  CircuitBuilder& b_;
  int col_ = 1, row_ = 1;
  bool shuntHere_ = true;  // the present node already has its shunt part (or a source)
  int wraps_ = 0;
};

struct WideCircuit {
  std::string name;  // a file name: "rc_ladder_23.ckt"
  std::string what;
};

// Draws family member `name` (one of WideCircuitNames()) into a fresh model with the start
// defaults (ProgramFolder must be set). The sweep settings cover the circuit's range.
void DrawWideCircuit(Model& m, const std::string& name);

// Every member: RC ladders (23 equal sections; 10, 9, 8, 7 sections with each R 2, 3, 5, 10
// times the one before), random RLC ladders spread over +-2 decades (10..14 states), a
// two-stage converter input filter (7 states), a bridge rectifier with a 21-section RC
// ladder (22 states).
std::vector<WideCircuit> WideCircuitNames();

// Saves the member as a circuit file in folder; returns its path ("" on failure).
std::string SaveWideCircuit(const std::string& programFolder, const std::string& folder,
                            const std::string& name);

}  // namespace cirvo::test
