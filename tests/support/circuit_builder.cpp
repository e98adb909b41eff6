/*
 * Places circuit elements as model rows through Add, which inserts into the part chosen last, so
 * InPart has to come before the elements it is meant for.
 */
#include "support/circuit_builder.h"

#include <algorithm>
#include <cstdlib>

#include "model/notation.h"

namespace cirvo::test {

void CircuitBuilder::SubTerminal(int size, int t, int& col, int& row) {
  static const int kPoints[4][6] = {
      {0, 0, 0, 0, 0, 0},
      {17, 21, 0, 0, 0, 0},
      {17, 21, 65, 69, 0, 0},
      {17, 21, 49, 53, 81, 85},
  };
  // Unused entries and sizes or terminals outside the table give point 0. Size 2, terminal 3 reads
  // 65: column 1, row 4.
  int p = (size >= 1 && size <= 3 && t >= 1 && t <= 6) ? kPoints[size][t - 1] : 0;
  col = p % 16;
  row = p / 16;
}

int CircuitBuilder::Add(int kind, int loc, const std::string& text, int label) {
  return InsertElement(m_, part_, loc, kind, label, text);
}

void CircuitBuilder::WireRun(int col, int row, int col2, int row2) {
  if (row == row2) {
    // An edge is named by its left or upper end, so the far end is excluded: columns 2 to 5 give
    // wires at 2, 3 and 4.
    for (int c = std::min(col, col2); c < std::max(col, col2); ++c) Wire(H(c, row));
  } else if (col == col2) {
    for (int r = std::min(row, row2); r < std::max(row, row2); ++r) Wire(Ve(col, r));
  }
}

void CircuitBuilder::Generator(int slot, const std::string& name, const std::string& s1,
                               const std::string& s2, const std::string& s3,
                               const std::string& s4) {
  GeneratorSlot& g = m_.Generators[slot];
  g.Setting[0] = UpperFirst(name, 5);
  g.Setting[1] = s1;
  g.Setting[2] = s2;
  g.Setting[3] = s3;
  g.Setting[4] = s4;
}

}  // namespace cirvo::test
