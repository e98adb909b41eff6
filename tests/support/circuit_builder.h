// Builds circuits for tests as real Elements rows, placed by grid point.
//
// Grid points are named by (col, row): point number col + 16 * row, the numbering the
// renumbering works on. An element sits on one edge between two neighbouring points:
//   H(col, row)  the horizontal edge from (col, row) to (col + 1, row): pin 1 left, pin 2 right;
//   Ve(col, row) the vertical edge from (col, row) down to (col, row + 1): pin 1 top, pin 2
//                bottom (a vertical diode conducts upwards: its pin 1 is the lower point).
// Columns start at 1. Ground, labels and probes of a point use the edge below the point.
//
// Subcircuit drawings have their terminals at fixed points (see SubTerminal). A 4-pin instance
// at Ve(col, row) uses the square (col..col+1, row..row+1); a 6-pin instance at H(col, row) uses
// the three horizontal edges at rows row-1, row and row+1.
//
//   Model m;
//   CircuitBuilder b(m);
//   b.V(b.Ve(1, 1), "Sine1");            // source from (1,1) down to (1,2)
//   b.R(b.H(1, 1), "1k");                // (1,1) - (2,1)
//   b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
//   b.Ground(1, 2); b.Ground(2, 2);
#pragma once

#include <string>

#include "model/model.h"

namespace cirvo::test {

class CircuitBuilder {
 public:
  explicit CircuitBuilder(Model& m, int part = 0) : m_(m), part_(part) {}

  // Subsequent elements go into drawing part (0 main, 1..6 subcircuit).
  CircuitBuilder& InPart(int part) {
    part_ = part;
    return *this;
  }
  int Part() const { return part_; }

  // Locators of the edges described above.
  static int H(int col, int row) { return col + 16 * row; }
  static int Ve(int col, int row) { return -(col - 1 + 16 * row); }
  // Grid point number of (col, row).
  static int Point(int col, int row) { return col + 16 * row; }
  // The grid point (col, row) of terminal t (1-based) of a subcircuit of the given size code.
  static void SubTerminal(int size, int t, int& col, int& row);

  // Inserts one element; returns its row (0 when InsertElement refused it).
  int Add(int kind, int loc, const std::string& text = "", int label = 0);

  int R(int loc, const std::string& value, int label = 0) {
    return Add(kResistor, loc, value, label);
  }
  int C(int loc, const std::string& value, int label = 0) {
    return Add(kCapacitor, loc, value, label);
  }
  int L(int loc, const std::string& value, int label = 0) {
    return Add(kInductor, loc, value, label);
  }
  int D(int loc, const std::string& value, int label = 0) { return Add(kDiode, loc, value, label); }
  int V(int loc, const std::string& name, int label = 0) {
    return Add(kVoltageSource, loc, name, label);
  }
  int I(int loc, const std::string& name, int label = 0) {
    return Add(kCurrentSource, loc, name, label);
  }
  // Controlled sources: text "gain,label" (+label voltage, -label current of that element).
  int Vc(int loc, const std::string& text, int label = 0) {
    return Add(kControlledVoltage, loc, text, label);
  }
  int Ic(int loc, const std::string& text, int label = 0) {
    return Add(kControlledCurrent, loc, text, label);
  }
  int Wire(int loc) { return Add(kWire, loc); }
  // A straight run of wire from (col, row) to (col2, row2) (same row or same column).
  void WireRun(int col, int row, int col2, int row2);
  int Ground(int col, int row) { return Add(kGround, Ve(col, row)); }
  int LabelLink(int col, int row, const std::string& name) {
    return Add(kLabelLink, Ve(col, row), name);
  }
  int Text(int loc, const std::string& text) { return Add(kText, loc, text); }

  // Probe numbers for the label argument: they also set ProbeKind (main circuit).
  int VoltageProbe(int p) {
    m_.ProbeKind[p] = 2;
    return p;
  }
  int CurrentProbe(int p) {
    m_.ProbeKind[p] = 3;
    return p;
  }

  // Declares subcircuit sub (1..6) with size code 1, 2 or 3 (2, 4, 6 pins).
  void DefineSubcircuit(int sub, int size) {
    m_.SubSize[sub] = static_cast<int16_t>(size);
    m_.SubSizeSaved[sub] = static_cast<int16_t>(size);
  }
  // Places an instance of subcircuit sub in the main circuit.
  int Instance(int sub, int loc, const std::string& text = "X") { return Add(25 + sub, loc, text); }

  // Gives generator slot (1..4) a name and its settings.
  void Generator(int slot, const std::string& name, const std::string& s1 = "",
                 const std::string& s2 = "", const std::string& s3 = "",
                 const std::string& s4 = "");

 private:
  Model& m_;
  int part_;
};

}  // namespace cirvo::test
