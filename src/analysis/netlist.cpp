#include "analysis/netlist.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/status.h"

namespace cirvo {

namespace {

// Grid points a locator can reach: |Loc| + 17 for the largest 16-bit magnitude.
constexpr int kMaxPoint = 32768 + 17;
// Identities: up to six pre-numbered terminals plus two pins per row.
constexpr int kMaxIdentity = 2 * kMaxRows + 8;
// Representatives above this get no node of their own.
constexpr int kMaxRepresentative = 126;
// A subcircuit's own node numbers come from its renumbering: at most one per identity.
constexpr int kLocalNodes = kMaxIdentity + 1;

struct Pins {
  int p1, p2;
};

Pins PinsOf(int loc) {
  if (loc > 0) return {loc, loc + 1};
  int a = std::abs(loc);
  return {a + 1, a + 17};
}

// Terminal grid points of a subcircuit drawing by size code (terminal 1, 2, ...).
const int kTerminalPoints[4][6] = {
    {0, 0, 0, 0, 0, 0},
    {17, 21, 0, 0, 0, 0},
    {17, 21, 65, 69, 0, 0},
    {17, 21, 49, 53, 81, 85},
};

std::string LabelName(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "%";
  return std::string(1, text[first]);
}

int SizeCode(const Model& m, int sub) {
  if (sub < 1 || sub > 6) return 0;
  int size = m.SubSize[sub];
  return size >= 1 && size <= 3 ? size : 0;
}

// The netlist builder works on the main circuit: leave a subcircuit being edited first.
void ReturnToMainCircuit(Model& m) {
  int s = m.CurrentSub;
  if (s == 0) return;
  m.CurrentSub = 0;
  if (m.SubEditMode == 1 && s >= 1 && s <= 6) {
    int start = SizeCode(m, s) == 2 ? -17 : 33;
    int row = InsertElement(m, 0, FreeLocator(m, start), 25 + s, 0, "NewSub");
    if (row > 0) m.SelectedRow = static_cast<int16_t>(row);
  } else {
    m.SelectedRow = 0;
  }
  m.SubEditMode = 0;
  if (s >= 1 && s <= 6) ReNumber(m, s);
  ReNumber(m, 0);
}

}  // namespace

void ReNumber(Model& m, int renumSub) {
  if (renumSub < 0 || renumSub > 6) return;
  std::vector<int16_t> identity(kMaxPoint + 1, 0);
  std::array<int, kMaxIdentity + 1> rep{};
  std::string labelNames = "&";
  std::vector<int> labelPoints(1, 0);  // labelPoints[pos - 1] for the name at 1-based pos
  int a = 0;

  int size = renumSub >= 1 ? SizeCode(m, renumSub) : 0;
  for (int t = 0; t < 2 * size; ++t) identity[kTerminalPoints[size][t]] = static_cast<int16_t>(++a);

  auto firstRow = [&] { return m.PartEnd[renumSub] + 1; };
  auto lastRow = [&] { return std::min<int>(m.PartEnd[renumSub + 1], kMaxRows); };

  for (int r = firstRow(); r <= lastRow(); ++r) {
    ElementRow& e = m.Elements[r];
    if (e.Kind == kText) continue;
    Pins pins = PinsOf(e.Loc);
    int p1 = pins.p1, p2 = pins.p2;
    if (e.Kind == kLabelLink) {
      std::string name = LabelName(m.ElementText[r]);
      size_t pos = labelNames.find(name);
      if (pos != std::string::npos && pos >= 1) {
        p2 = labelPoints[pos];
      } else {
        p2 = p1;
        labelNames += name;
        labelPoints.push_back(p1);
      }
    } else if (e.Kind == kGround) {
      p2 = p1;
    } else if (e.Kind == kDiode && e.Loc < 0) {
      std::swap(p1, p2);
    }
    if (identity[p1] == 0) identity[p1] = static_cast<int16_t>(++a);
    if (identity[p2] == 0) identity[p2] = static_cast<int16_t>(++a);
    e.Node1 = identity[p1];
    e.Node2 = identity[p2];
  }

  // Merge the points joined by wires, labels and ground; ground is representative 0.
  for (int i = 1; i <= a; ++i) rep[i] = i;
  for (int r = firstRow(); r <= lastRow(); ++r) {
    const ElementRow& e = m.Elements[r];
    if (e.Kind != kWire && e.Kind != kLabelLink && e.Kind != kGround) continue;
    int other = e.Kind == kGround ? 0 : rep[e.Node2];
    int own = rep[e.Node1];
    int hi = std::max(own, other), lo = std::min(own, other);
    if (hi == lo) continue;
    for (int i = 1; i <= a; ++i)
      if (rep[i] == hi) rep[i] = lo;
  }

  for (int t = 1; t <= 2 * size; ++t)
    if (rep[t] != t) m.StatusCode = kStatusCornerNodes;
  if (m.StatusCode != 0) return;

  std::array<int, kMaxRepresentative + 1> node{};
  node.fill(-1);
  node[0] = 0;
  int count = 0;
  for (int i = 1; i <= a; ++i) {
    int r = rep[i];
    if (r > kMaxRepresentative) {
      m.StatusCode = kStatusTooManyNodes;
      rep[i] = 0;
      r = kMaxRepresentative;
    }
    if (node[r] == -1) node[r] = ++count;
  }

  for (int r = firstRow(); r <= lastRow();) {
    ElementRow& e = m.Elements[r];
    if (e.Kind != kText) {
      e.Node1 = static_cast<int16_t>(node[rep[e.Node1]]);
      e.Node2 = static_cast<int16_t>(node[rep[e.Node2]]);
    } else if (m.ElementText[r].size() < 2 && r != m.SelectedRow) {
      RemoveRows(m, r, 1);
      m.Unsaved = true;  // the drawing changed, as with any delete
      m.NeedsAnalysis = true;
      // Rows after the deleted one moved up: keep pointing at the same elements.
      if (m.SelectedRow > r) --m.SelectedRow;
      if (m.VariableElement > r)
        --m.VariableElement;
      else if (m.VariableElement == r)
        m.VariableElement = 0;
      continue;
    }
    ++r;
  }
}

std::string Strip(std::string& tekst) {
  size_t first = tekst.find_first_not_of(' ');
  tekst.erase(0, first == std::string::npos ? tekst.size() : first);
  static const std::string kFirst = "0123456789.";
  static const std::string kFurther = "pnum kMGT0123456789eE+-.";
  if (tekst.empty() || kFirst.find(tekst[0]) == std::string::npos) return "";
  size_t n = 1;
  while (n < tekst.size() && kFurther.find(tekst[n]) != std::string::npos) ++n;
  return tekst.substr(0, n);
}

namespace {

int NetKindOf(int kind) {
  switch (kind) {
    case kResistor:
      return kNetResistor;
    case kCapacitor:
      return kNetCapacitor;
    case kInductor:
      return kNetInductor;
    case kDiode:
      return kNetDiode;
    case kVoltageSource:
      return kNetVoltageSource;
    case kCurrentSource:
      return kNetCurrentSource;
    case kControlledVoltage:
      return kNetControlledVoltage;
    case kControlledCurrent:
      return kNetControlledCurrent;
    default:
      return -1;
  }
}

// Adds element row j to the netlist; returns the new row or 0 when nothing was added.
int AddNetRow(Model& m, int j, int inst, int instanceRow) {
  if (m.NetCount >= kMaxNetRows) {
    m.StatusCode = kStatusTooManyElements;
    return 0;
  }
  const ElementRow& e = m.Elements[j];
  if (e.Node1 == e.Node2) return 0;
  int k = ++m.NetCount;
  NetRow& row = m.NetList[k];
  row.Inst = static_cast<int16_t>(inst);
  row.Ty = static_cast<int16_t>(NetKindOf(e.Kind));
  row.Lbl = e.Label;
  row.Node1 = e.Node1;
  row.Node2 = e.Node2;
  const std::string& text = m.ElementText[j];
  row.Value = text.substr(0, text.find('\''));
  if (j == m.VariableElement) row.Value += ";VAR";
  if (inst != 0) {
    size_t at = row.Value.find('@');
    if (at != std::string::npos) {
      // A copy: the instance's own text in the drawing stays as the user wrote it.
      std::string instanceText = m.ElementText[instanceRow];
      row.Value.replace(at, 1, Strip(instanceText));
    }
  }
  return k;
}

}  // namespace

void CtoC2(Model& m) {
  ReturnToMainCircuit(m);
  const int mainEnd = std::min<int>(m.PartEnd[1], kMaxRows);

  // Continuation rows count too: their pins may be the only use of a node.
  int maxNode = 0;
  for (int r = 1; r <= mainEnd; ++r) {
    const ElementRow& e = m.Elements[r];
    bool counts = (e.Kind >= kResistor && e.Kind <= kControlledCurrent) || e.Kind >= 26 ||
                  e.Kind == kContinuation;
    if (counts) maxNode = std::max<int>({maxNode, e.Node1, e.Node2});
  }

  m.NetCount = 0;
  int instance = 0;
  std::array<int, kLocalNodes> localMap{};
  for (int i = 1; i <= mainEnd; ++i) {
    const ElementRow& e = m.Elements[i];
    if (e.Kind >= kResistor && e.Kind <= kControlledCurrent) {
      AddNetRow(m, i, 0, 0);
      continue;
    }
    if (e.Kind < 26 || e.Kind > 32) continue;
    ++instance;
    int s = e.Kind - 25;
    if (s > 6) continue;  // no subcircuit drawing behind kind 32
    localMap.fill(-1);
    localMap[0] = 0;
    auto pin = [&](int row, int which) -> int {
      if (row > mainEnd) return -1;
      return which == 1 ? m.Elements[row].Node1 : m.Elements[row].Node2;
    };
    switch (SizeCode(m, s)) {
      case 1:
        localMap[1] = pin(i, 1);
        localMap[2] = pin(i, 2);
        break;
      case 2:
        localMap[1] = pin(i, 1);
        localMap[2] = pin(i + 1, 1);
        localMap[3] = pin(i, 2);
        localMap[4] = pin(i + 1, 2);
        break;
      case 3:
        localMap[1] = pin(i + 1, 1);
        localMap[2] = pin(i + 1, 2);
        localMap[3] = pin(i, 1);
        localMap[4] = pin(i, 2);
        localMap[5] = pin(i + 2, 1);
        localMap[6] = pin(i + 2, 2);
        break;
      default:
        break;
    }
    const int subEnd = std::min<int>(m.PartEnd[s + 1], kMaxRows);
    for (int j = m.PartEnd[s] + 1; j <= subEnd; ++j) {
      const ElementRow& sub = m.Elements[j];
      if (sub.Kind < kResistor || sub.Kind > kControlledCurrent) continue;
      int n1 = sub.Node1, n2 = sub.Node2;
      if (n1 < 0 || n1 >= kLocalNodes || n2 < 0 || n2 >= kLocalNodes) {
        // Not a numbering of that drawing: it was never renumbered.
        m.StatusCode = kStatusTooManyNodes;
        continue;
      }
      if (localMap[n1] == -1) localMap[n1] = ++maxNode;
      if (localMap[n2] == -1) localMap[n2] = ++maxNode;
      int k = AddNetRow(m, j, instance, i);
      if (k > 0) {
        m.NetList[k].Node1 = static_cast<int16_t>(localMap[n1]);
        m.NetList[k].Node2 = static_cast<int16_t>(localMap[n2]);
      }
    }
  }
  // The row counter of the original ran past the last row; "past the end" means nothing is
  // selected, which the editor reads as 0.
  m.SelectedRow = 0;
}

}  // namespace cirvo
