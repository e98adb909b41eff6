// Assembly of the state-space matrices from the normal tree and the loop matrix.
//
// One tableau row per unknown branch quantity, columns for the unknowns followed by the knowns
// (states and inputs). Excess capacitors and inductors are substituted away, the tableau is
// reduced by Gauss-Jordan elimination, and the rows of the state derivatives and outputs then
// read x' = A x + B u and y = C x + D u in the known columns.
//
// Blocks of rows and columns (rows: blocks 1..9; columns: blocks 1..15):
//   1 controlled voltage sources (voltage)    9 outputs (value)
//   2 controlled current sources (current)   10 link capacitors (voltage, known)
//   3 tree resistors and diodes (voltage)    11 tree inductors (current, known)
//   4 link resistors and diodes (current)    12 tree capacitors (state voltage, known)
//   5 link capacitors (scaled derivative)    13 link inductors (state current, known)
//   6 tree inductors (scaled derivative)     14 voltage sources (input, known)
//   7 tree capacitors (scaled derivative)    15 current sources (input, known)
//   8 link inductors (scaled derivative)
// Derivatives are per unit of scaled time TimeScale * t.
#include "analysis/abcd.h"

#include <algorithm>
#include <cmath>

#include "analysis/netlist.h"
#include "model/status.h"

namespace cirvo {
namespace {

// The GroupEnd group whose rows make up each tableau block 1..15.
constexpr std::array<int, 16> kGroupOfBlock = {0, 1, 10, 5, 6, 7, 4, 3, 8, 11, 7, 4, 3, 8, 2, 9};

// Column blocks that carry tree quantities (voltages) and link quantities (currents).
constexpr std::array<int, 5> kTreeBlocks = {1, 3, 6, 12, 14};
constexpr std::array<int, 5> kLinkBlocks = {2, 4, 5, 13, 15};

constexpr int kMaxLoopIndex = kLoopDim - 1;  // LoopMatrix links and tree branches 1..48

using Tableau = std::array<std::array<double, kTableauCols>, kTableauRows>;

// LoopMatrix(link, tree); 0 outside the table, so that inconsistent tables cannot read beyond it.
double Loop(const Model& m, int link, int tree) {
  if (link < 1 || link > kMaxLoopIndex || tree < 1 || tree > kMaxLoopIndex) return 0;
  return m.LoopMatrix[link][tree];
}

// Fills tableau row d of row block c (its netlist row is k). Returns false when the row cannot
// be written (a state inductor that sits in the tree).
bool FillRow(Model& m, Tableau& T, const std::array<int, 16>& R, int c, int d) {
  const int tree = m.TreeCount;
  const int k = m.GroupEnd[kGroupOfBlock[c] - 1] + d - R[c - 1];
  const double t = c <= 8 ? static_cast<double>(m.ElemValue[k]) : 1.0;
  int s;
  if (c == 1 || c == 2 || c == 9) {
    s = m.RowRef[k];
  } else {
    s = k > tree ? 1 : 0;
  }

  // Own entry.
  switch (c) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
      T[d][d] = 1;
      break;
    case 7:
    case 8:
      if (c == 8 && k <= tree) {
        SetStatus(m, kStatusSourceConflict);
        m.StatusElement = static_cast<int16_t>(ElementOfNetRow(m, k));
        return false;
      }
      T[d][d] = m.TimeScale * t;
      break;
    default:  // 5, 6: the element's own known value
      T[d][d + R[9] - R[4]] = 1;
      break;
  }

  // Coupling entries: a link's voltage from the tree voltages, a tree branch's current from the
  // link currents.
  const int j = std::abs(s);
  const bool referenceKnown = j >= 1 && j <= m.GroupEnd[10];
  const auto& blocks = s > 0 ? kTreeBlocks : kLinkBlocks;
  for (int cb : blocks) {
    const int first = m.GroupEnd[kGroupOfBlock[cb] - 1];
    for (int w = R[cb - 1] + 1; w <= R[cb]; ++w) {
      const int f = first + w - R[cb - 1];
      const int F = f > tree ? f - tree : f;
      switch (c) {
        case 3:
          T[d][w] = t * Loop(m, F, k);
          break;
        case 4:
          T[d][w] = -Loop(m, k - tree, F) / t;
          break;
        case 5:
        case 8:
          T[d][w] = -Loop(m, k - tree, F);
          break;
        case 6:
        case 7:
          T[d][w] = Loop(m, F, k);
          break;
        default:  // 1, 2, 9: a positive reference reads a voltage, a negative one a current
          if (!referenceKnown) break;
          if (f == j) {
            T[d][w] -= t;
          } else if (s > 0 && j > tree) {
            T[d][w] -= t * Loop(m, j - tree, F);
          } else if (s < 0 && j <= tree) {
            T[d][w] += t * Loop(m, F, j);
          }
          break;
      }
    }
  }

  // The unknowns of blocks 5 and 6 are scaled derivatives: the capacitor current and the
  // inductor voltage are TimeScale * value * derivative.
  for (int w = R[4] + 1; w <= R[6]; ++w) {
    const int f = w <= R[5] ? m.GroupEnd[kGroupOfBlock[5] - 1] + w - R[4]
                            : m.GroupEnd[kGroupOfBlock[6] - 1] + w - R[5];
    T[d][w] *= m.TimeScale * static_cast<double>(m.ElemValue[f]);
  }
  return true;
}

// Substitutes the first excess element (row and column R(4)+1) by the ±1 combination of other
// capacitors or inductors that its row states, then deletes its row and its two columns.
void RemoveExcessElement(Model& m, Tableau& T, std::array<int, 16>& R) {
  const int d = R[4] + 1;
  const int e = d + R[9] - R[4];
  const int block = R[5] > R[4] ? 5 : 6;

  // A capacitor loop or inductor cut set may hold nothing but capacitors or inductors.
  bool conflict = false;
  for (int i = 1; i <= R[4]; ++i) conflict = conflict || T[d][i] != 0;
  for (int i = R[13] + 1; i <= R[15]; ++i) conflict = conflict || T[d][i] != 0;
  if (conflict) SetStatus(m, kStatusSourceConflict);

  const int shift = R[9] - R[4];
  for (int g = 1; g <= R[9]; ++g) {
    const double h = T[g][d];
    if (h == 0) continue;
    for (int i = R[4] + 1; i <= R[8]; ++i) {
      const double partner = T[d][i + shift];
      if (partner > 0.5) {
        T[g][i] -= h;
      } else if (partner < -0.5) {
        T[g][i] += h;
      }
    }
  }

  const int rows = R[9];
  const int cols = R[15];
  for (int g = d; g < rows; ++g) T[g] = T[g + 1];
  T[rows].fill(0);
  for (int g = 1; g < rows; ++g) {
    auto& row = T[g];
    // Column e lies after column d: remove it first so that d keeps its place.
    std::copy(row.begin() + e + 1, row.begin() + cols + 1, row.begin() + e);
    std::copy(row.begin() + d + 1, row.begin() + cols, row.begin() + d);
    row[cols] = 0;
    row[cols - 1] = 0;
  }

  const int lastSingle = block == 5 ? 9 : 10;
  for (int j = block; j <= 15; ++j) R[j] -= j <= lastSingle ? 1 : 2;
}

// Gauss-Jordan reduction of the unknown columns. Rows 1..R(4) (controlled sources, resistors
// and diodes) are only reduced forward; the state and output rows, which alone are read
// afterwards, are fully reduced. Returns false for a singular tableau.
bool Reduce(Tableau& T, const std::array<int, 16>& R) {
  const int last = R[9];
  const int cols = R[15];
  for (int b = 1; b <= last; ++b) {
    int p = b;
    double best = std::fabs(T[b][b]);
    for (int r = b + 1; r <= last; ++r) {
      const double v = std::fabs(T[r][b]);
      if (v > best) {
        best = v;
        p = r;
      }
    }
    if (best == 0) return false;
    const double pivot = T[p][b];
    for (int h = b + 1; h <= cols; ++h) {
      const double scaled = T[p][h] / pivot;
      if (p > b) T[p][h] = T[b][h];
      T[b][h] = scaled;
    }
    T[p][b] = T[b][b];
    for (int r = std::min(b, R[4]) + 1; r <= last; ++r) {
      if (r == b) continue;
      const double factor = T[r][b];
      if (factor == 0) continue;
      for (int h = b + 1; h <= cols; ++h) T[r][h] -= factor * T[b][h];
    }
  }
  return true;
}

}  // namespace

void BuildABCD(Model& m) {
  AbcdTableau work;
  BuildABCD(m, work);
}

void BuildABCD(Model& m, AbcdTableau& work) {
  Tableau& T = work.T;

  // Block sizes and their running sums R(0..15).
  std::array<int, 16> R{};
  for (int g = 1; g <= 11; ++g) {
    if (m.GroupEnd[g] < m.GroupEnd[g - 1]) {
      SetStatus(m, kStatusTooManyElements);
      return;
    }
  }
  for (int c = 1; c <= 15; ++c) {
    const int g = kGroupOfBlock[c];
    R[c] = R[c - 1] + m.GroupEnd[g] - m.GroupEnd[g - 1];
  }
  // The loop matrix holds at most 48 links by 48 tree branches; beyond that the rows cannot
  // be read, so such a netlist is refused like one too large for the tableau.
  const int links = m.GroupEnd[10] - m.TreeCount;
  if (R[15] > kTableauCols - 1 || R[9] > kTableauRows - 1 || m.GroupEnd[0] != 0 ||
      m.GroupEnd[11] > kNetRowsTotal || m.TreeCount < 0 || m.TreeCount > kMaxLoopIndex ||
      links < 0 || links > kMaxLoopIndex) {
    SetStatus(m, kStatusTooManyElements);
    return;
  }

  for (auto& row : T) row.fill(0);
  for (int c = 1; c <= 9; ++c) {
    for (int d = R[c - 1] + 1; d <= R[c]; ++d) {
      if (!FillRow(m, T, R, c, d)) return;
    }
  }

  while (R[6] > R[4]) RemoveExcessElement(m, T, R);
  if (m.StatusCode != 0) return;

  if (!Reduce(T, R)) {
    SetStatus(m, kStatusTimeConstants);
    return;
  }

  const int rows = m.StateCount + m.OutputCount;
  const int cols = m.StateCount + m.InputCount;
  // The result must fit ABCD and be read from inside the reduced tableau.
  if (rows < 0 || cols < 0 || rows > kMatRows - 1 || cols > kMatCols - 1 ||
      R[4] + rows > kTableauRows - 1 || R[9] + cols > kTableauCols - 1) {
    SetStatus(m, kStatusTooManyElements);
    return;
  }
  m.MatRows = static_cast<int16_t>(rows);
  m.MatCols = static_cast<int16_t>(cols);
  m.NetTotal = m.GroupEnd[10];
  m.StateVCount = static_cast<int16_t>(R[14] - R[9]);
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) m.ABCD[i][j] = -T[R[4] + i][R[9] + j];
  }
}

double SolveWorkMat(Model& m) {
  const int n = std::clamp<int>(m.StateCount, 0, kMatRows - 1);
  const int c = std::clamp<int>(m.MatCols, 0, kMatCols - 1);
  auto& W = m.WorkMat;
  double det = 1;
  for (int i = 1; i <= n; ++i) {
    int p = i;
    double best = std::fabs(W[i][i]);
    for (int r = i + 1; r <= n; ++r) {
      const double v = std::fabs(W[r][i]);
      if (v > best) {
        best = v;
        p = r;
      }
    }
    det *= best;
    if (best == 0) {
      SetStatus(m, kStatusDcFloating);
      return det;
    }
    const double pivot = W[p][i];
    for (int k = i + 1; k <= c; ++k) {
      const double scaled = W[p][k] / pivot;
      if (p > i) W[p][k] = W[i][k];
      W[i][k] = scaled;
    }
    W[p][i] = W[i][i];
    for (int j = 1; j <= n; ++j) {
      if (j == i) continue;
      const double factor = W[j][i];
      if (factor == 0) continue;
      for (int k = i + 1; k <= c; ++k) W[j][k] -= factor * W[i][k];
    }
  }
  return det;
}

}  // namespace cirvo
