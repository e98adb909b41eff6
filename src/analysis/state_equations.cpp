/*
 * Turns the flat netlist in the model into the tables for the state equations: a tree of branches,
 * rows grouped by kind, element values, switch and input tables, output rows and the loop matrix.
 * FindStateEq runs the steps in a fixed order on one shared Model, because the later steps store
 * row numbers that hold only once SortByKind has put the rows in their final places. Failures are
 * left in StatusCode, which FindStateEq tests between groups of steps. SetVarComponents gives
 * variable elements a new value in place, without choosing the tree again.
 */
#include "analysis/state_equations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "analysis/netlist.h"
#include "model/notation.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"

namespace cirvo {

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The text after the first occurrence of part ("" when it is absent).
std::string After(const std::string& text, const std::string& part) {
  size_t pos = text.find(part);
  return pos == std::string::npos ? std::string() : text.substr(pos + part.size());
}

int RoundToInt(double x) {
  return RoundToInt16(x);
}

// Label lookup: the highest row of instance inst with label |s|. Sets RowRef(asking).
void FindLabel(Model& m, int s, int inst, int asking) {
  int found = 0;
  if (s != 0) {
    for (int r = m.NetCount; r >= 1; --r) {
      if (m.NetList[r].Lbl == std::abs(s) && m.NetList[r].Inst == inst) {
        found = r;
        break;
      }
    }
  }
  if (found == 0 || found == asking) {
    SetStatus(m, kStatusMissingLabel,
              NumberText(static_cast<double>(s)) + " in " + m.NetList[asking].Value);
  }
  // The sign of s is kept, so the reference also tells the quantity: AddProbes asks with a
  // positive label for a voltage and a negative one for a current. Label -3 found in row 12 is
  // stored as -12.
  m.RowRef[asking] = static_cast<int16_t>(found * (s > 0 ? 1 : (s < 0 ? -1 : 0)));
}

// Appends an output row after the netlist; 0 (and status 25) when the table is full. The
// count goes on either way, so the size checks still see how many were wanted.
int AppendOutputRow(Model& m, int number, const std::string& value) {
  int row = m.NetCount + number;
  if (number > kMaxOutputs || row > kNetRowsTotal) {
    m.StatusCode = kStatusTooManyOutputs;
    return 0;
  }
  m.NetList[row] = NetRow{};
  m.NetList[row].Value = value;
  m.RowRef[row] = 0;
  return row;
}

int16_t ProbeOutputOf(const Model& m, int label) {
  if (label < 0 || label >= static_cast<int>(m.ProbeOutput.size())) return 0;
  return m.ProbeOutput[label];
}

// Step 1: grow the normal tree by priority of kind. Returns the number of branches or -1.
int ChooseTree(Model& m) {
  static constexpr int kPriority[] = {kNetControlledVoltage, kNetVoltageSource, kNetCapacitor,
                                      kNetResistor,          kNetDiode,         kNetInductor};
  std::array<bool, kMaxTreeNode + 1> flagged{};
  // Grows the tree as Prim's algorithm does: after each branch taken, the search starts again at
  // the first kind, since the new node may bring a row of higher priority within reach. With a
  // source 1-0, a capacitor 1-2 and a resistor 2-0, the source and then the capacitor are taken;
  // the resistor then has both nodes flagged and stays a link, so the result is 2.
  int b = 0;
  bool taken = true;
  while (taken) {
    taken = false;
    for (int kind : kPriority) {
      for (int k = 1; k <= m.NetCount && !taken; ++k) {
        NetRow& row = m.NetList[k];
        if (row.Ty != kind) continue;
        // AddNetRow leaves out elements with equal nodes, but for a subcircuit copy it compares
        // the numbers of the subcircuit's drawing. A copy whose terminals are joined in the main
        // circuit therefore shows up only here.
        if (row.Node1 == row.Node2) {
          SetStatus(m, kStatusShortCircuit, row.Value);
          m.StatusElement = static_cast<int16_t>(ElementOfNetRow(m, k));
          return -1;
        }
        if (b == 0 || flagged[row.Node1] != flagged[row.Node2]) {
          flagged[row.Node1] = flagged[row.Node2] = true;
          ++b;
          switch (row.Ty) {
            case kNetDiode:
              row.Ty = kNetTreeDiode;
              break;
            case kNetResistor:
              row.Ty = kNetTreeResistor;
              break;
            case kNetCapacitor:
              row.Ty = kNetTreeCapacitor;
              break;
            case kNetInductor:
              row.Ty = kNetTreeInductor;
              break;
            default:
              break;
          }
          taken = true;
        }
      }
      if (taken) break;
    }
  }
  return b;
}

// Step 2: group the rows by kind (not stable: later kinds change order when swapped forward).
void SortByKind(Model& m) {
  // p is the last row already placed. Kinds 3, 0, 2, 0 become 0, 3, 2, 0 and then 0, 0, 2, 3, so
  // GroupEnd[1] is 2; a kind without rows gets the same end as the kind before it.
  int p = 0;
  for (int j = 0; j <= kNetLastKind; ++j) {
    for (int k = p + 1; k <= m.NetCount; ++k) {
      if (m.NetList[k].Ty != j) continue;
      ++p;
      if (p != k) std::swap(m.NetList[p], m.NetList[k]);
    }
    m.GroupEnd[j + 1] = static_cast<int16_t>(p);
  }
}

void AddStateVariable(Model& m, int k, const std::string& option) {
  if (m.StateCount >= kMaxStates) {
    m.StatusCode = kStatusTooManyStates;
    return;
  }
  int n = ++m.StateCount;
  m.StateInit[n] = ParseValue(option);
  m.StateLimit[n] = 0;
  // Summing logarithms lets FindStateEq form the inverse of the geometric mean: 1e-6 and 1e-4 give
  // exp(23.03 / 2), a time scale of about 1e5. Values of zero or less have no logarithm and are
  // passed over.
  if (m.Prefs[2] == 0 && m.ElemValue[k] > 0)
    m.TimeScale += std::log(static_cast<double>(m.ElemValue[k]));
  if (Contains(option, "L")) {
    m.HasLimit = true;
    m.StateLimit[n] = std::fabs(LeadingNumber(After(option, "L")));
  } else if (Contains(option, "S")) {
    if (m.SwitchCount >= kMaxSwitches) {
      m.StatusCode = kStatusTooManyDiodes;
      return;
    }
    SwitchEntry& sw = m.SwitchTable[++m.SwitchCount];
    std::string afterS = After(option, "S");
    sw.N = static_cast<int16_t>(k);
    sw.T = kSwitchBreakdown;
    sw.Dr = sw.Pu = 0;
    sw.Dio = 0;
    sw.Zoff = m.ElemValue[k];
    sw.Aux = sw.Sat1 = LeadingNumber(afterS);
    sw.Ratio = Contains(afterS, ",") ? LeadingNumber(After(afterS, ",")) : 5;
    if (sw.Ratio < 1) sw.Ratio = 1;
  }
}

void AddDiode(Model& m, int k, std::string option) {
  if (m.SwitchCount >= kMaxSwitches) {
    m.StatusCode = kStatusTooManyDiodes;
    return;
  }
  int index = ++m.SwitchCount;
  int32_t bit = int32_t{1} << (index - 1);
  SwitchEntry& sw = m.SwitchTable[index];
  size_t comma = option.find(',');
  if (comma != std::string::npos) {
    sw.Sat1 = ParseValue(option.substr(comma + 1));
    option.erase(comma);
  } else {
    sw.Sat1 = 0;
  }
  double x = std::fabs(LeadingNumber(option));
  option = UpperCase(option);
  sw.N = static_cast<int16_t>(k);
  sw.T = kSwitchPlainDiode;
  sw.Dr = sw.Pu = 0;
  sw.Dio = 0;
  sw.Ratio = 100000;
  // Each later letter overrides the type of an earlier one.
  if (Contains(option, "P")) {
    sw.T = kSwitchPulsedP;
    m.PulsedBits |= bit;
  }
  if (Contains(option, "N")) {
    sw.T = kSwitchPulsedN;
    m.PulsedBits |= bit;
  }
  if (Contains(option, "G")) sw.T = kSwitchGated;
  if (Contains(option, "M")) {
    sw.T = kSwitchManual;
    m.ManualSwitch = 0;
  }
  if (Contains(option, "B")) sw.T = kSwitchBreakdown;
  if (Contains(option, "T")) {
    sw.T = kSwitchPhaseT;
    m.TimedSwitches = 1;
  }
  if (Contains(option, "D")) {
    sw.T = kSwitchPhaseD;
    m.TimedSwitches = 1;
  }
  if (Contains(option, "Q")) {
    sw.T = kSwitchPhaseQ;
    m.TimedSwitches = 1;
    m.PulsedBits |= bit;
  }
  // F makes the number the driving probe and marks the switch with its own bit, which CoupleDiodes
  // hands to the pulsed switches with that driver. Switch 2 has bit 2; with number 0 every pulsed
  // switch gets it. The nonzero Dio also keeps the number from being taken as a ratio below.
  if (Contains(option, "F")) {
    sw.Dr = RoundToInt16(x);
    sw.Dio = bit;
  }
  // Must follow the test for T: "ST" contains a T too, which would otherwise turn the timer into
  // kSwitchPhaseT.
  if (Contains(option, "ST")) {
    sw.T = kSwitchTimer;
    m.HasTimerSwitch = true;
  }
  switch (sw.T) {
    case kSwitchPulsedP:
    case kSwitchPulsedN:
      sw.Dr = RoundToInt16(x);
      break;
    case kSwitchManual:
    case kSwitchPlainDiode:
    case kSwitchPhaseD:
      if (x > 0 && sw.Dio == 0) sw.Ratio = x;
      break;
    case kSwitchBreakdown:
      sw.Aux = x / (m.ElemValue[k] * sw.Ratio);
      break;
    default:
      sw.Pu = RoundToInt16(x);
      break;  // G, T, Q, ST
  }
  // Needs the final Ratio, so it comes after the choice by type. An on value of 0.01 with the
  // default ratio gives an off value of 1000; once ElemValue holds that, the on value is still
  // Zoff / Ratio.
  sw.Zoff = m.ElemValue[k] * sw.Ratio;
  if (sw.T == kSwitchPulsedN) {
    m.CacheKey[0] |= bit;  // starts on, keeps its on value
  } else {
    m.ElemValue[k] = ToSingle(sw.Zoff);
  }
}

// Step 5 for one row.
void ReadValue(Model& m, int k) {
  NetRow& row = m.NetList[k];
  std::string valuePart = row.Value;
  std::string option = SplitAfter(valuePart, ",");
  m.ElemValue[k] = ParseValue(valuePart);
  if (Contains(row.Value, ";VAR")) m.VarElementValue = m.ElemValue[k];
  switch (row.Ty) {
    case kNetControlledVoltage:
    case kNetControlledCurrent:
      FindLabel(m, RoundToInt(LeadingNumber(option)), row.Inst, k);
      break;
    case kNetVoltageSource:
    case kNetCurrentSource: {
      if (m.InputCount >= kMaxInputs) {
        m.StatusCode = kStatusNoSource;
        break;
      }
      int i = ++m.InputCount;
      GeneratorSlot& input = m.Generators[i];
      m.SourceRow[i] = static_cast<int16_t>(k);
      input.SourceName = UpperFirst(row.Value, 5);
      input.GenOfSource = 0;
      // Generators serves two purposes: SourceName and GenOfSource of entry i belong to input i,
      // while Setting of entries 1 to 4 belongs to the generator slots. If two slots carry the
      // name, the higher one wins; without a match GenOfSource stays 0.
      for (int g = 1; g <= 4; ++g) {
        const std::string& name = m.Generators[g].Setting[0];
        if (name.substr(0, name.find('\'')) == input.SourceName)
          input.GenOfSource = static_cast<int16_t>(g);
      }
      break;
    }
    // Only capacitors in the tree and inductors outside it become state variables. A capacitor
    // left out closes a loop of voltage sources and capacitors, so its voltage follows from theirs
    // and is not an independent state.
    case kNetTreeCapacitor:
    case kNetInductor:
      AddStateVariable(m, k, option);
      break;
    case kNetTreeDiode:
    case kNetDiode:
      AddDiode(m, k, option);
      break;
    default:
      break;
  }
}

// Step 6: one output row per probe of the main circuit.
void AddProbes(Model& m) {
  m.ProbeCount = 0;
  for (int i = 1; i <= 9; ++i) {
    if (!IsMeasuredProbe(m, i)) {
      m.ProbeOutput[i] = 0;
      continue;
    }
    bool voltage = IsVoltageProbe(m, i);
    ++m.ProbeCount;
    m.ProbeOutput[i] = m.ProbeCount;
    m.OutputProbe[m.ProbeCount] = static_cast<int16_t>(i);
    int r = AppendOutputRow(
        m, m.ProbeCount, (voltage ? "Probe V " : "Probe I ") + NumberText(static_cast<double>(i)));
    if (r > 0) FindLabel(m, voltage ? i : -i, 0, r);
  }
}

// Step 7: pulsed switches carry the bits of the plain diodes they drive.
void CoupleDiodes(Model& m) {
  // Has to run before AddSwitchOutputs, which replaces the probe numbers in Dr by ABCD rows; the
  // drivers compared here would then no longer match.
  m.HasQ = false;
  for (int l = 1; l <= m.SwitchCount; ++l) {
    SwitchEntry& sl = m.SwitchTable[l];
    int driver;
    if (sl.T == kSwitchPulsedP || sl.T == kSwitchPulsedN) {
      driver = sl.Dr;
    } else if (sl.T == kSwitchPhaseQ) {
      driver = sl.Pu;
      m.HasQ = true;
    } else {
      continue;
    }
    for (int r = 1; r <= m.SwitchCount; ++r) {
      const SwitchEntry& sr = m.SwitchTable[r];
      if (sr.T == kSwitchPlainDiode && (sr.Dr == 0 || sr.Dr == driver)) sl.Dio |= sr.Dio;
    }
  }
}

// Step 8: one output row per switch (its current); drivers become ABCD rows.
void AddSwitchOutputs(Model& m) {
  m.ProbeOutput[0] = m.ProbeCount;  // driver 0 means the last probe
  for (int s = 1; s <= m.SwitchCount; ++s) {
    SwitchEntry& sw = m.SwitchTable[s];
    m.OutputCount = static_cast<int16_t>(m.ProbeCount + s);
    int r = AppendOutputRow(m, m.OutputCount, "");
    if (r > 0) m.RowRef[r] = static_cast<int16_t>(-sw.N);
    if (sw.T == kSwitchPulsedP || sw.T == kSwitchPulsedN) {
      sw.Dr = static_cast<int16_t>(m.StateCount + ProbeOutputOf(m, sw.Dr));
    } else {
      // States come first among the ABCD rows and outputs after them. With 3 states and 2 probes,
      // the first switch has output 3 and so row 6, its own current; a pulsed switch driven by
      // output 1 gets row 4 instead.
      sw.Dr = static_cast<int16_t>(m.StateCount + m.OutputCount);
    }
    if (sw.T == kSwitchGated) sw.Pu = static_cast<int16_t>(m.StateCount + ProbeOutputOf(m, sw.Pu));
  }
  m.ProbeOutput[0] = 0;
}

// Step 9: tie every input to its generator and, for driven kinds, to the driving probe.
void TieGenerators(Model& m) {
  for (int i = 1; i <= m.InputCount; ++i) {
    GeneratorSlot& input = m.Generators[i];
    input.DriverOutput = 0;
    GenDriverResult driver = GenDriver(m, i);
    int kind = driver.Kind;
    int d = driver.Probe;
    input.SourceGenKind = static_cast<int16_t>(kind);
    if (kind == kGenNone) {
      SetStatus(m, kStatusDoubleClickGenerator, input.SourceName);
      return;
    }
    const GeneratorKind* genKind = FindGeneratorKind(kind);
    const CircuitTies ties = genKind ? genKind->Ties() : CircuitTies{};
    if (ties.SwitchPhase && m.TimedSwitches != 0) {
      double phase = m.PhaseSetting;
      size_t p = input.SourceName.find('*');
      if (p == std::string::npos) p = input.SourceName.find('#');
      if (p != std::string::npos) {
        m.TimedSwitches = static_cast<int16_t>(i);
        phase = LeadingNumber(input.SourceName.substr(p + 1));
      }
      // PhaseSetting ends up as 1 for zero and as 11 for anything above 10. An input without a
      // mark in its name keeps what an earlier input set.
      if (phase == 0) phase = 1;
      if (phase > 10) phase = 11;
      m.PhaseSetting = ToSingle(phase);
    }
    if (ties.VariableLevel) {
      int slot = input.GenOfSource >= 0 && input.GenOfSource <= 4 ? input.GenOfSource : 0;
      m.VarGen = static_cast<int16_t>(slot);
      SetVarComponents(m, ParseValue(m.Generators[slot].Setting[1]));
    }
    if (genKind && genKind->OnePerCircuit()) {
      // Only lower inputs are compared, as their SourceGenKind has already been set in this run;
      // higher entries may still hold the kinds of an earlier one.
      for (int j = 1; j < i; ++j) {
        if (m.Generators[j].SourceGenKind == kind) {
          const std::string& name = m.GenKindName[size_t(kind)];
          SetStatus(m, kStatusOneGenerator, name);
          break;
        }
      }
    }
    if (d > 9 || d < 0) d = 0;
    if (d == 0) continue;
    const NetRow& source = m.NetList[m.SourceRow[i]];
    // Probes belong to the main circuit, so a source there shares the probe's output. A source
    // inside an instance means the label within that same instance, which needs an output row of
    // its own.
    if (source.Inst == 0) {
      if (IsMeasuredProbe(m, d)) {
        input.DriverOutput = m.ProbeOutput[d];
      } else {
        SetStatus(m, kStatusDrivingLabel, input.SourceName);
      }
    } else {
      ++m.OutputCount;
      input.DriverOutput = m.OutputCount;
      int r = AppendOutputRow(m, m.OutputCount, source.Value);
      if (r > 0) FindLabel(m, d, source.Inst, r);
    }
  }
}

// Step 10: every size and value check; each later one overwrites the code.
void CheckSizes(Model& m) {
  for (int k = 1; k <= m.NetCount; ++k) {
    int ty = m.NetList[k].Ty;
    // A value beyond single precision reads as infinite: no value to compute with either.
    const bool noValue = m.ElemValue[k] == 0 || !std::isfinite(m.ElemValue[k]);
    if (noValue && ty != kNetVoltageSource && ty != kNetCurrentSource)
      m.StatusCode = kStatusNoValue;
  }
  if (m.OutputCount > kMaxOutputs) m.StatusCode = kStatusTooManyOutputs;
  if (m.StateCount + m.InputCount > 29) m.StatusCode = kStatusTooManyStates;
  if (m.StateCount + m.OutputCount > 49) m.StatusCode = kStatusTooManyOutputs;
  if (m.GroupEnd[12] - m.GroupEnd[6] > kMaxLoopDim || m.GroupEnd[6] > kMaxLoopDim)
    m.StatusCode = kStatusTooManyNodes;
  if (m.GroupEnd[8] == m.GroupEnd[4] && m.StateCount > 0) m.StatusCode = kStatusResistorRequired;
}

// Step 14: the path through the tree that closes each link.
void BuildLoopMatrix(Model& m) {
  std::array<bool, kLoopDim> used{};
  std::array<int, kLoopDim> pathBranch{};
  std::array<int, kLoopDim> pathEnd{};  // node at which each path branch ends
  std::array<int8_t, kLoopDim> pathSign{};
  const int tree = m.TreeCount;
  for (int f = tree + 1; f <= m.GroupEnd[10]; ++f) {
    int l = f - tree;
    for (int b = 1; b <= tree; ++b) m.LoopMatrix[l][b] = 0;
    used.fill(false);
    int depth = 0;
    int c = m.NetList[f].Node2;
    // Walks the tree from the link's Node2 to its Node1. The signs make the link's voltage, Node1
    // against Node2, the signed sum of the branch voltages: for link 2-0 with branches 1-0 and
    // 1-2, the walk 0, 1, 2 gives +1 and -1, and V2 - V0 = (V1 - V0) - (V1 - V2).
    while (c != m.NetList[f].Node1) {
      int next = 0;
      for (int b = 1; b <= tree && next == 0; ++b) {
        if (used[b]) continue;
        if (m.NetList[b].Node1 == c) {
          next = b;
          pathSign[depth] = -1;  // traversed from Node1 to Node2
          pathEnd[depth] = m.NetList[b].Node2;
        } else if (m.NetList[b].Node2 == c) {
          next = b;
          pathSign[depth] = 1;
          pathEnd[depth] = m.NetList[b].Node1;
        }
      }
      if (next != 0) {
        used[next] = true;
        pathBranch[depth] = next;
        c = pathEnd[depth];
        ++depth;
        continue;
      }
      bool allUsed = true;
      for (int b = 1; b <= tree; ++b) allUsed = allUsed && used[b];
      // No unused branch leads on and there is nothing to go back to, or no branch left to try, so
      // the link's two nodes are not connected through the tree.
      if (allUsed || depth == 0) {
        m.StatusCode = kStatusFloatingPart;
        m.StatusElement = static_cast<int16_t>(ElementOfNetRow(m, f));
        return;
      }
      --depth;  // the dead end stays used
      c = depth > 0 ? pathEnd[depth - 1] : m.NetList[f].Node2;
    }
    for (int i = 0; i < depth; ++i) m.LoopMatrix[l][pathBranch[i]] = pathSign[i];
  }
}

}  // namespace

void FindStateEq(Model& m) {
  // Node flags cover 0..100; far beyond the 40-node limit anyway.
  for (int k = 1; k <= m.NetCount; ++k) {
    const NetRow& row = m.NetList[k];
    if (row.Node1 < 0 || row.Node1 > kMaxTreeNode || row.Node2 < 0 || row.Node2 > kMaxTreeNode) {
      m.StatusCode = kStatusTooManyNodes;
      return;
    }
  }

  int branches = ChooseTree(m);
  if (branches < 0) return;
  SortByKind(m);

  // GroupEnd[6] counts the rows of the tree kinds. Voltage sources keep their kind even when
  // ChooseTree passes them over, so one that closes a loop with other voltage sources makes this
  // count larger than the number of branches.
  if (branches != m.GroupEnd[6]) m.StatusCode = kStatusSourceConflict;
  if (branches > kMaxTreeBranches) m.StatusCode = kStatusTooManyNodes;
  if (branches != m.GroupEnd[6] || branches > kMaxTreeBranches) return;

  m.StateCount = m.InputCount = m.SwitchCount = 0;
  m.TimeScale = 0;
  m.VarGen = 0;
  m.VarElementValue = 0;
  m.PhaseSetting = 0;
  m.SwitchState = 0;
  m.HasLimit = false;
  m.CacheSlot = 0;
  m.CacheKey[0] = 0;
  m.TimedSwitches = 0;
  m.HasTimerSwitch = false;
  m.PulsedBits = 0;

  for (int k = 1; k <= m.NetCount; ++k) ReadValue(m, k);

  AddProbes(m);
  if (m.StatusCode != 0) return;

  // AddSwitchOutputs sets OutputCount only if there are switches, so without them this value
  // stands, and TieGenerators counts on from it.
  m.OutputCount = m.ProbeCount;
  CoupleDiodes(m);
  AddSwitchOutputs(m);
  TieGenerators(m);
  CheckSizes(m);
  if (m.StatusCode != 0) return;

  // Until here TimeScale held the sum of the logarithms of the state elements' values.
  m.TimeScale = m.StateCount > 0 ? std::exp(-m.TimeScale / m.StateCount) : 1.0;

  // Closes up the group table: kinds 4 and 5 become one group, and so do 6 and 7. CheckSizes reads
  // the old numbering and must come first, and the loop must run upward so that each entry is read
  // before it is overwritten.
  m.GroupEnd[5] = m.GroupEnd[6];
  m.TreeCount = m.GroupEnd[5];
  for (int g = 6; g <= 10; ++g) m.GroupEnd[g] = m.GroupEnd[g + 2];
  m.GroupEnd[11] = static_cast<int16_t>(m.GroupEnd[10] + m.OutputCount);

  BuildLoopMatrix(m);
  if (m.StatusCode != 0) return;
  m.Recompute = 1;
}

bool SetVarComponents(Model& m, double waarde) {
  bool changed = false;
  for (int k = 1; k <= m.NetCount; ++k) {
    const NetRow& row = m.NetList[k];
    if (!Contains(UpperCase(row.Value), "VAR")) continue;
    double w = Contains(row.Value, "-") ? -waarde : waarde;
    bool gain = row.Ty == kNetControlledVoltage || row.Ty == kNetControlledCurrent;
    bool passive = row.Ty == kNetTreeCapacitor || row.Ty == kNetTreeInductor ||
                   row.Ty == kNetTreeResistor || row.Ty == kNetResistor ||
                   row.Ty == kNetCapacitor || row.Ty == kNetInductor;
    if (!gain && !passive) continue;
    // With a VariableElement, waarde is the value itself; otherwise it is added to the value in
    // the element's text, or subtracted if that text contains "-": 1000 and 50 give 1050 or 950.
    // Starting from the text each time keeps repeated calls from adding up. Gains may become zero
    // or negative, passive elements may not.
    double value = m.VariableElement != 0 ? waarde : ParseValue(row.Value) + w;
    if (passive && value <= 0) value = 0.00001;
    m.ElemValue[k] = ToSingle(value);
    changed = true;
  }
  return changed;
}

}  // namespace cirvo
