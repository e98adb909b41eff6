/*
 * Computes a circuit's transfer values at one frequency by solving a single dense linear system.
 * ReferenceElements copies the netlist into plain elements; NodalTransfer then finds the source of
 * the input, has BranchSolve fill the matrix and SolveComplex eliminate it, and reads the outputs
 * from the solution. An empty vector travels up through these calls as the sign of failure, so a
 * caller must test for it before indexing.
 */
#include "support/nodal_reference.h"

#include <algorithm>
#include <cstdlib>

#include "model/notation.h"

namespace cirvo::test {

// Both arguments are taken by value because the elimination overwrites them.
std::vector<NodalComplex> SolveComplex(std::vector<std::vector<NodalComplex>> a,
                                       std::vector<NodalComplex> b) {
  const size_t n = b.size();
  for (size_t col = 0; col < n; ++col) {
    size_t p = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::abs(a[r][col]) > std::abs(a[p][col])) p = r;
    // The largest entry left in the column is exactly zero, so no row can serve as pivot and the
    // system is singular.
    if (std::abs(a[p][col]) == 0) return {};
    std::swap(a[p], a[col]);
    std::swap(b[p], b[col]);
    for (size_t r = col + 1; r < n; ++r) {
      const NodalComplex f = a[r][col] / a[col][col];
      if (f == NodalComplex(0)) continue;
      for (size_t k = col; k < n; ++k) a[r][k] -= f * a[col][k];
      b[r] -= f * b[col];
    }
  }
  std::vector<NodalComplex> x(n);
  // The test comes before the decrement, so the unsigned index runs n-1 down to 0 without wrapping
  // below zero.
  for (size_t i = n; i-- > 0;) {
    NodalComplex s = b[i];
    for (size_t k = i + 1; k < n; ++k) s -= a[i][k] * x[k];
    x[i] = s / a[i][i];
  }
  return x;
}

// Response of every netlist quantity to a unit value of source `source` (index into elems).
// Returns node voltages 1..nodes followed by the row currents, or {} when singular.
std::vector<NodalComplex> BranchSolve(const std::vector<RefElement>& elems, int nodes, int source,
                                      double omega) {
  // Columns 0..nodes-1 hold the voltages of nodes 1..nodes, and column nodes + row the current of
  // that row. Equations follow the same layout: first the current balance of each node, then one
  // element equation per row. With 3 nodes, element 2 has its current and its equation at index 5.
  const int e = static_cast<int>(elems.size());
  const int n = nodes + e;
  std::vector<std::vector<NodalComplex>> a(n, std::vector<NodalComplex>(n));
  std::vector<NodalComplex> rhs(n);
  const NodalComplex s(0, omega);
  auto current = [&](int row) { return nodes + row; };
  // v(row) = V(node1) - V(node2): add coef * v(row) to equation eq.
  auto addVoltage = [&](int eq, int row, NodalComplex coef) {
    if (elems[row].node1 > 0) a[eq][elems[row].node1 - 1] += coef;
    if (elems[row].node2 > 0) a[eq][elems[row].node2 - 1] -= coef;
  };
  auto findLabel = [&](int label) {
    for (int r = 0; r < e; ++r)
      if (elems[r].label == label) return r;
    return -1;
  };
  for (int r = 0; r < e; ++r) {
    const RefElement& el = elems[r];
    // Ground has no unknown and no balance equation, so terminals on node 0 are skipped here and
    // in addVoltage.
    if (el.node1 > 0) a[el.node1 - 1][current(r)] += 1.0;  // leaves node1
    if (el.node2 > 0) a[el.node2 - 1][current(r)] -= 1.0;  // enters node2
    const int eq = nodes + r;
    switch (el.ty) {
      case 7:  // R: v - R i = 0
        addVoltage(eq, r, 1.0);
        a[eq][current(r)] -= el.value;
        break;
      case 8:  // C: i - s C v = 0
        a[eq][current(r)] += 1.0;
        addVoltage(eq, r, -s * NodalReal(el.value));
        break;
      case 9:  // L: v - s L i = 0
        addVoltage(eq, r, 1.0);
        a[eq][current(r)] -= s * NodalReal(el.value);
        break;
      case 1:  // V: v = u
        addVoltage(eq, r, 1.0);
        // Other independent sources keep a zero right-hand side: voltage sources act as shorts and
        // current sources as open branches, which leaves the response to this source alone.
        if (r == source) rhs[eq] = 1.0;
        break;
      case 10:  // I: i = u
        a[eq][current(r)] += 1.0;
        if (r == source) rhs[eq] = 1.0;
        break;
      case 0:     // controlled voltage source: v - g * ctrl = 0
      case 11: {  // controlled current source: i - g * ctrl = 0
        if (el.ty == 0) {
          addVoltage(eq, r, 1.0);
        } else {
          a[eq][current(r)] += 1.0;
        }
        // The sign of controlLabel only selects voltage or current control, so the row is looked
        // up by its absolute value.
        const int c = findLabel(std::abs(el.controlLabel));
        if (c < 0) return {};
        if (el.controlLabel > 0) {
          addVoltage(eq, c, -el.value);
        } else {
          a[eq][current(c)] -= el.value;
        }
        break;
      }
      default:
        return {};
    }
  }
  return SolveComplex(std::move(a), std::move(rhs));
}

std::vector<RefElement> ReferenceElements(const Model& m) {
  std::vector<RefElement> elems;
  for (int k = 1; k <= m.NetCount; ++k) {
    const NetRow& row = m.NetList[k];
    RefElement el;
    el.ty = row.Ty;
    el.node1 = row.Node1;
    el.node2 = row.Node2;
    el.label = row.Lbl;
    el.name = row.Value;
    const size_t comma = row.Value.find(',');
    // A controlled source stores gain and control in one text: "5,-3" gives value 5 and
    // controlLabel -3, the current of label 3. Without a comma, substr takes the whole text.
    el.value = ParseValue(row.Value.substr(0, comma));
    if (comma != std::string::npos) el.controlLabel = std::stoi(row.Value.substr(comma + 1));
    elems.push_back(el);
  }
  return elems;
}

std::vector<NodalComplex> NodalTransfer(const std::vector<RefElement>& elems, const Model& m,
                                        int input, double omega) {
  int nodes = 0;
  for (const RefElement& el : elems) nodes = std::max({nodes, el.node1, el.node2});
  // The source is matched by name and kind, since SourceRow indexes m's present netlist while
  // elems was copied from an earlier state of it.
  const std::string& name = m.NetList[m.SourceRow[input]].Value;
  int source = -1;
  for (size_t r = 0; r < elems.size(); ++r)
    if ((elems[r].ty == 1 || elems[r].ty == 10) && elems[r].name == name) source = int(r);
  if (source < 0) return {};
  const std::vector<NodalComplex> x = BranchSolve(elems, nodes, source, omega);
  if (x.empty()) return {};
  std::vector<NodalComplex> out(size_t(m.OutputCount) + 1);
  for (int o = 1; o <= m.OutputCount; ++o) {
    const int label = m.OutputProbe[o];
    int found = -1;
    // There is no early exit, so the last element with the label wins.
    for (size_t r = 0; r < elems.size(); ++r)
      if (elems[r].label == label) found = int(r);
    if (found < 0) return {};
    const RefElement& el = elems[size_t(found)];
    if (IsVoltageProbe(m, label)) {
      out[size_t(o)] = (el.node1 > 0 ? x[size_t(el.node1 - 1)] : NodalComplex(0)) -
                       (el.node2 > 0 ? x[size_t(el.node2 - 1)] : NodalComplex(0));
    } else {
      // Row currents follow the node voltages in x, hence the offset by nodes.
      out[size_t(o)] = x[size_t(nodes + found)];
    }
  }
  return out;
}

}  // namespace cirvo::test
