#include "spice/spice_deck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include "analysis/netlist.h"
#include "freq/frequency_sweep.h"
#include "model/notation.h"
#include "sources/gen_catalogue.h"

namespace cirvo {
namespace {

// A PWL corner: the old value holds until this fraction of a step before the new one starts.
constexpr double kCorner = 1e-3;

// A switch control that repeats is written as at most this many PULSE sources.
constexpr size_t kMostPulses = 16;

// Switch types of the switch table.
constexpr int kSwitchP = 1, kSwitchN = 2, kSwitchPlain = 5;

// Relies on the kinds from resistor to controlled current being consecutive numbers, 2 to 9, which
// ElementName also uses as table indices.
bool IsNetlistKind(int kind) {
  return kind >= kResistor && kind <= kControlledCurrent;
}

// The element's text as the netlist takes it: cut before its first "'" (a comment).
std::string ValueText(const std::string& text) {
  return text.substr(0, text.find('\''));
}

// Value part and option part of a value text, split at the first ","; the option part is "0"
// when there is none, as the analysis reads it.
void SplitValue(const std::string& text, std::string& value, std::string& option) {
  // "1u,5,x" gives the value "1u" and the option "5,x"; a later comma stays in the option, and
  // WriteDiode cuts there again. A text ending in its comma gives an empty option, not "0".
  const size_t comma = text.find(',');
  value = text.substr(0, comma);
  option = comma == std::string::npos ? std::string("0") : text.substr(comma + 1);
}

// One drawing: the main circuit (sub 0) or a subcircuit. Node names, element names and the
// rows that carry a sense source for their current.
struct Drawing {
  int Sub = 0;
  int First = 0, Last = -1;
  int Pins = 0;  // terminals of a subcircuit
  std::set<int> Sensed;

  // Terminals get names of their own so that they match the .subckt line: with 4 pins, node 3 is
  // "t3" and node 7 is "n7". Node 0 stays "0", which SPICE treats as ground inside subcircuits
  // too.
  std::string Node(int n) const {
    if (n == 0) return "0";
    if (Sub != 0 && n <= Pins) return "t" + std::to_string(n);
    return "n" + std::to_string(n);
  }
};

class DeckWriter {
 public:
  DeckWriter(const Model& m, const SpiceOptions& o, const HeldPass* pass)
      : m_(m), o_(o), pass_(pass) {}

  SpiceDeck Write();

 private:
  const Model& m_;
  const SpiceOptions& o_;
  const HeldPass* pass_;
  SpiceDeck deck_;
  std::ostringstream body_, models_;

  bool Transient() const { return o_.Analysis == SpiceAnalysis::Transient; }
  // Call this at the place where the element's line would have stood, since the comment goes into
  // the body at its present end.
  void Unsupported(const std::string& what) {
    deck_.Unsupported.push_back(what);
    body_ << "* not exported: " << what << '\n';
  }

  int NetRowOf(int row) const;
  int MainRowOfNet(int netRow) const;
  int InputOfNet(int netRow) const;
  int SwitchOfNet(int netRow) const;
  int SubLabelRow(const Drawing& d, int self, int label) const;

  void MarkSensed(Drawing& main, std::vector<Drawing>& subs);
  void WriteElement(const Drawing& d, int row, const std::string& param);
  std::string SenseNode(const Drawing& d, int row);
  void WriteTwoTerminal(const Drawing& d, int row, char letter, const std::string& value,
                        const std::string& extra);
  void WriteSwitchControl(int row, int entry);
  void WriteSource(const Drawing& d, int row);
  void WriteControlled(const Drawing& d, int row, const std::string& gain,
                       const std::string& option);
  void WriteDiode(const Drawing& d, int row, const std::string& value, const std::string& option);
  void WriteSubcircuit(const Drawing& d);
  void WriteInstance(const Drawing& main, int row);
  void WriteProbes(const Drawing& main);
  std::string Pwl(const std::function<double(int64_t)>& valueAt) const;
  std::string AcLine();
  std::string ElementName(int row) const;
  std::string Where(int row) const;
};

std::string DeckWriter::ElementName(int row) const {
  // Indexed by the element kind, so a call is valid for kinds 2 to 9 only. A diode is named S
  // because it is written as a switch.
  static const char kLetter[] = {0, 0, 'R', 'C', 'L', 'S', 'V', 'I', 'E', 'G'};
  const int kind = m_.Elements[size_t(row)].Kind;
  return std::string(1, kLetter[kind]) + std::to_string(row);
}

// "R3 (1k)": the element's name in the deck and its text, for comments and messages.
std::string DeckWriter::Where(int row) const {
  return ElementName(row) + " (\"" + m_.ElementText[size_t(row)] + "\")";
}

// The netlist row of a main-circuit element: the analysis copies each one with its label, its
// nodes and its text, so these find it (identical parallel elements are interchangeable).
int DeckWriter::NetRowOf(int row) const {
  const ElementRow& e = m_.Elements[size_t(row)];
  std::string value = ValueText(m_.ElementText[size_t(row)]);
  // The analysis marks the variable element's text with this suffix; without it the comparison
  // below would miss that row. A result of 0 means that no row matches.
  if (row == m_.VariableElement) value += ";VAR";
  for (int k = 1; k <= m_.NetCount; ++k) {
    const NetRow& n = m_.NetList[size_t(k)];
    if (n.Inst == 0 && n.Lbl == e.Label && n.Node1 == e.Node1 && n.Node2 == e.Node2 &&
        n.Value == value)
      return k;
  }
  return 0;
}

// The way back from a netlist row to the drawing, found by asking NetRowOf for each main element
// in turn. 0 means none, which callers must test because element rows start at 1.
int DeckWriter::MainRowOfNet(int netRow) const {
  for (int j = 1; j <= std::min<int>(m_.PartEnd[1], kMaxRows); ++j)
    if (IsNetlistKind(m_.Elements[size_t(j)].Kind) && NetRowOf(j) == netRow) return j;
  return 0;
}

int DeckWriter::InputOfNet(int netRow) const {
  for (int i = 1; i <= m_.InputCount; ++i)
    if (m_.SourceRow[size_t(i)] == netRow) return i;
  return 0;
}

// The result is 1-based and also gives the switch's place in the on-set of a pass: entry s is bit
// s - 1.
int DeckWriter::SwitchOfNet(int netRow) const {
  for (int s = 1; s <= m_.SwitchCount; ++s)
    if (m_.SwitchTable[size_t(s)].N == netRow) return s;
  return 0;
}

// The element of a subcircuit drawing with the given label (the last one in row order), other
// than the asking row; 0 when there is none.
int DeckWriter::SubLabelRow(const Drawing& d, int self, int label) const {
  int found = 0;
  for (int j = d.First; j <= d.Last; ++j)
    if (j != self && IsNetlistKind(m_.Elements[size_t(j)].Kind) &&
        m_.Elements[size_t(j)].Label == label)
      found = j;
  return found;
}

// Collects the rows that need a sense source in series. It must run before elements are written,
// because WriteTwoTerminal adds the source just for rows found in Sensed, while current probes and
// current-controlled sources refer to it by name. A negative reference means the current of the
// element, a positive one its voltage.
void DeckWriter::MarkSensed(Drawing& main, std::vector<Drawing>& subs) {
  for (int o = 1; o <= m_.ProbeCount; ++o) {
    // RowRef holds the references of the netlist rows first and those of the probes after them:
    // with 12 netlist rows, probe 2 is at index 14.
    const int ref = m_.RowRef[size_t(m_.NetCount + o)];
    if (ref < 0) main.Sensed.insert(MainRowOfNet(-ref));
  }
  for (int j = main.First; j <= main.Last; ++j) {
    const int kind = m_.Elements[size_t(j)].Kind;
    if (kind != kControlledVoltage && kind != kControlledCurrent) continue;
    const int k = NetRowOf(j);
    if (k != 0 && m_.RowRef[size_t(k)] < 0) main.Sensed.insert(MainRowOfNet(-m_.RowRef[size_t(k)]));
  }
  for (Drawing& d : subs) {
    for (int j = d.First; j <= d.Last; ++j) {
      const int kind = m_.Elements[size_t(j)].Kind;
      if (kind != kControlledVoltage && kind != kControlledCurrent) continue;
      std::string value, option;
      SplitValue(ValueText(m_.ElementText[size_t(j)]), value, option);
      // The analysis rows are not used for a subcircuit drawing, so the option is read here: "-3"
      // asks for the current of the element labelled 3, "3" for its voltage.
      const int label = int(RoundHalfEven(LeadingNumber(option)));
      if (label < 0) d.Sensed.insert(SubLabelRow(d, j, -label));
    }
  }
  // A reference whose element was not found has put a 0 into the set; it is no row.
  main.Sensed.erase(0);
}

// A PWL of a value held over each calculation step of the pass: only the changes are written,
// each as a corner a thousandth of a step before the step where the new value starts.
std::string DeckWriter::Pwl(const std::function<double(int64_t)>& valueAt) const {
  const double h = pass_->TimeStep;
  const int64_t steps = pass_->Steps();
  std::string pwl = "PWL(0 " + SpiceValue(valueAt(0));
  int points = 1;
  double last = valueAt(0);
  for (int64_t k = 1; k < steps; ++k) {
    const double v = valueAt(k);
    if (v == last) continue;
    pwl += (points % 3 == 0 ? "\n+ " : " ") + SpiceNumber((double(k) - kCorner) * h) + " " +
           SpiceValue(last) + " " + SpiceNumber(double(k) * h) + " " + SpiceValue(v);
    ++points;
    last = v;
  }
  pwl += "\n+ " + SpiceNumber(double(steps) * h) + " " + SpiceValue(last) + ")";
  return pwl;
}

// The first node of an element as its own line takes it: when its current is probed or
// controls a source, the zero-volt source VS<row> that measures it is written ahead of it, in
// series, and the element starts at the node between them.
std::string DeckWriter::SenseNode(const Drawing& d, int row) {
  const std::string a = d.Node(m_.Elements[size_t(row)].Node1);
  if (d.Sensed.count(row) == 0) return a;
  const std::string id = std::to_string(row);
  body_ << "VS" << id << ' ' << a << " s" << id << " DC 0\n";
  return "s" + id;
}

// Where and how a switch's on/off sequence repeats: from step Start on, every Period steps
// exactly, at least twice over. Period 0: it does not (or never changes).
struct Repeat {
  int64_t Period = 0, Start = 0;
};

// How a switch's on/off sequence repeats: the earliest step from which it repeats with some
// period, the shortest such period (the steps before it, the start-up of a converter, are left
// over). A period maps a change onto a later one, so only the distances between the first
// changes are tried, and only periods with few changes after a start-up with few changes: a
// PULSE source per interval is compact only while they are few.
Repeat RepeatOf(const std::vector<uint8_t>& on) {
  constexpr size_t kMostChanges = 2 * kMostPulses;
  const int64_t n = int64_t(on.size());
  std::vector<int64_t> changes;
  for (int64_t k = 1; k < n && changes.size() < 2 * kMostChanges; ++k)
    if (on[size_t(k)] != on[size_t(k - 1)]) changes.push_back(k);
  std::set<int64_t> periods;
  for (size_t i = 0; i < changes.size() && i < 4; ++i)
    for (size_t j = i + 1; j < changes.size(); ++j) periods.insert(changes[j] - changes[i]);
  Repeat best;
  for (const int64_t period : periods) {
    if (2 * period > n) break;
    int64_t k = n - period;  // the sequence repeats from k on
    while (k > 0 && on[size_t(k - 1)] == on[size_t(k - 1 + period)]) --k;
    if (n - k < 2 * period || (best.Period != 0 && k >= best.Start)) continue;
    // A long start-up before it repeats leaves nothing compact to gain.
    if (std::lower_bound(changes.begin(), changes.end(), k) == changes.end()) continue;
    int64_t inPeriod = 0;
    for (int64_t s = k + 1; s <= k + period; ++s) inPeriod += on[size_t(s)] != on[size_t(s - 1)];
    // Every period switches on and off (a tail that stays put is no repetition).
    if (inPeriod < 2 || inPeriod > int64_t(kMostChanges)) continue;
    best = {period, k};
  }
  return best;
}

// The control of a switch that follows the pass: 1 while the switch is on, 0 while it is off.
// An on/off sequence that repeats is a PULSE source per interval of one period (in series, where
// there are several), with a PWL for the steps before it repeats: as compact as the switch's
// timing, where a PWL of every change of every pass makes ngspice slow. What does not repeat
// stays a PWL. A PWL changes over the thousandth of a step before the step where the new state
// starts; a PULSE changes from half to a quarter of that thousandth before the step, so that its
// corners never come within rounding of the corners of the PWL inputs: ngspice would merge the
// two and lose the PWL's next corner.
void DeckWriter::WriteSwitchControl(int row, int entry) {
  const std::string id = std::to_string(row);
  const int32_t bit = int32_t(1) << (entry - 1);
  std::vector<uint8_t> on(size_t(pass_->Steps()));
  for (size_t k = 0; k < on.size(); ++k) on[k] = (pass_->SwitchStates[k] & bit) != 0 ? 1 : 0;
  const Repeat repeat = on.empty() ? Repeat{} : RepeatOf(on);
  const std::string what = "* " + ElementName(row) + ": switch type " +
                           std::to_string(m_.SwitchTable[size_t(entry)].T) +
                           ", on and off at the instants of the pass";
  // The intervals of one period in the state other than the one at its start.
  const int64_t start = repeat.Start, period = repeat.Period;
  const uint8_t base = period != 0 ? on[size_t(start)] : 0;
  std::vector<std::pair<int64_t, int64_t>> runs;  // [first step, step after the last)
  for (int64_t k = start + 1; k < start + period; ++k) {
    if (on[size_t(k)] == base || on[size_t(k - 1)] != base) continue;
    int64_t end = k;
    while (end < start + period && on[size_t(end)] != base) ++end;
    runs.push_back({k, end});
  }
  if (runs.empty()) {
    body_ << what << " (control 1 = on)\n";
    body_ << "VCTL" << id << " c" << id << " 0 "
          << Pwl([&](int64_t k) { return double(on[size_t(k)]); }) << '\n';
    return;
  }
  const double h = pass_->TimeStep;
  body_ << what << ", which repeat every " << period << " steps from step " << start
        << " (control 1 = on)\n";
  bool head = false;
  for (int64_t k = 0; k < start && !head; ++k) head = on[size_t(k)] != base;
  std::string from = "c" + id;
  for (size_t i = 0; i < runs.size(); ++i) {
    const bool last = i + 1 == runs.size() && !head;
    const std::string to = last ? "0" : "q" + id + "_" + std::to_string(i + 1);
    // From an "on" start the first source carries the 1, the others take it away.
    const std::string levels = base == 0 ? "0 1" : (i == 0 ? "1 0" : "0 -1");
    const auto [a, b] = runs[i];
    const double ramp = kCorner / 4;
    body_ << "VCTL" << id << (i == 0 ? "" : "_" + std::to_string(i + 1)) << ' ' << from << ' ' << to
          << " PULSE(" << levels << ' ' << SpiceNumber((double(a) - 2 * ramp) * h) << ' '
          << SpiceNumber(ramp * h) << ' ' << SpiceNumber(ramp * h) << ' '
          << SpiceNumber((double(b - a) - ramp) * h) << ' ' << SpiceNumber(double(period) * h)
          << ")\n";
    from = to;
  }
  if (head)
    body_ << "VCTL" << id << "_0 " << from << " 0 "
          << Pwl([&](int64_t k) { return k < start ? double(on[size_t(k)]) - base : 0.0; }) << '\n';
}

void DeckWriter::WriteTwoTerminal(const Drawing& d, int row, char letter, const std::string& value,
                                  const std::string& extra) {
  const std::string a = SenseNode(d, row);
  const std::string b = d.Node(m_.Elements[size_t(row)].Node2);
  body_ << letter << row << ' ' << a << ' ' << b << ' ' << value << extra << '\n';
}

void DeckWriter::WriteSource(const Drawing& d, int row) {
  const char letter = m_.Elements[size_t(row)].Kind == kVoltageSource ? 'V' : 'I';
  if (d.Sub != 0) {
    Unsupported(Where(row) + ": a source inside a subcircuit");
    return;
  }
  const int input = InputOfNet(NetRowOf(row));
  if (input == 0) {
    Unsupported(Where(row) + ": the analysis gave it no input");
    return;
  }
  if (!Transient()) {
    WriteTwoTerminal(d, row, letter, input == SweptInput(m_) ? "DC 0 AC 1" : "DC 0 AC 0", "");
    return;
  }
  const GeneratorSlot& source = m_.Generators[size_t(input)];
  const int slotNumber = source.GenOfSource;
  const GeneratorKind* kind = FindGeneratorKind(source.SourceGenKind);
  SpiceSourceForm form;
  if (kind && !o_.Held && slotNumber >= 1 && slotNumber <= 4 &&
      kind->SpiceSource(m_.Generators[size_t(slotNumber)], form)) {
    std::string text = form.Function + "(";
    for (size_t i = 0; i < form.Args.size(); ++i)
      text += (i == 0 ? "" : " ") + SpiceValue(form.Args[i]);
    WriteTwoTerminal(d, row, letter, text + ")", "");
    return;
  }
  if (!pass_ || size_t(input) > pass_->Inputs.size() || pass_->Steps() == 0) {
    Unsupported(Where(row) + ": its generator needs the values of a pass");
    return;
  }
  const std::vector<double>& u = pass_->Inputs[size_t(input - 1)];
  body_ << "* " << ElementName(row) << ": generator " << source.SourceName
        << ", the values held over each calculation step of the pass\n";
  WriteTwoTerminal(d, row, letter, Pwl([&](int64_t k) { return u[size_t(k)]; }), "");
}

void DeckWriter::WriteControlled(const Drawing& d, int row, const std::string& gain,
                                 const std::string& option) {
  const bool voltageOut = m_.Elements[size_t(row)].Kind == kControlledVoltage;
  int control = 0;  // the controlling element's row; its voltage (> 0) or current (< 0)
  if (d.Sub == 0) {
    const int k = NetRowOf(row);
    const int ref = k != 0 ? m_.RowRef[size_t(k)] : 0;
    const int j = ref != 0 ? MainRowOfNet(std::abs(ref)) : 0;
    // Folds the row and the kind of control into one number. If reference -5 belongs to the
    // element in row 8, control is -8 and the source reads the current through VS8; with reference
    // 5 it is 8 and the source reads the voltage between that element's nodes.
    control = ref < 0 ? -j : j;
  } else {
    const int label = int(RoundHalfEven(LeadingNumber(option)));
    const int j = label != 0 ? SubLabelRow(d, row, std::abs(label)) : 0;
    control = label < 0 ? -j : j;
  }
  if (control == 0) {
    Unsupported(Where(row) + ": its controlling element was not found");
    return;
  }
  if (control > 0) {
    const ElementRow& c = m_.Elements[size_t(control)];
    // E and G take two controlling nodes, H and F the name of a voltage source. The first of each
    // pair gives a voltage, the second a current.
    WriteTwoTerminal(d, row, voltageOut ? 'E' : 'G',
                     d.Node(c.Node1) + " " + d.Node(c.Node2) + " " + gain, "");
  } else {
    WriteTwoTerminal(d, row, voltageOut ? 'H' : 'F', "VS" + std::to_string(-control) + " " + gain,
                     "");
  }
}

void DeckWriter::WriteDiode(const Drawing& d, int row, const std::string& value,
                            const std::string& option) {
  const ElementRow& e = m_.Elements[size_t(row)];
  const std::string id = std::to_string(row);
  const std::string b = d.Node(e.Node2);
  double on = 0, off = 0;
  int type = kSwitchPlain, entry = 0;
  if (d.Sub == 0) {
    const int k = NetRowOf(row);
    entry = k != 0 ? SwitchOfNet(k) : 0;
    if (entry == 0) {
      Unsupported(Where(row) + ": the analysis has no switch for it");
      return;
    }
    const SwitchEntry& s = m_.SwitchTable[size_t(entry)];
    off = s.Zoff;
    on = s.Zoff / s.Ratio;
    type = s.T;
    if (!Transient()) {  // the configuration the frequency sweep uses
      body_ << "* " << ElementName(row) << ": switch " << Where(row) << " as its present value\n";
      const std::string a = SenseNode(d, row);
      body_ << 'R' << id << ' ' << a << ' ' << b << ' ' << SpiceSingle(m_.ElemValue[size_t(k)])
            << '\n';
      return;
    }
    if (s.Dio != 0 && (type == kSwitchP || type == kSwitchN)) type = 0;  // coupled: use the pass
  } else {
    // Inside a subcircuit only a plain diode has a rule of its own without the pass.
    std::string opt = option.substr(0, option.find(','));
    if (UpperCase(opt).find_first_of("PNGMBTDQFS") != std::string::npos) {
      Unsupported(Where(row) + ": a switch type other than a plain diode inside a subcircuit");
      return;
    }
    const double x = std::fabs(LeadingNumber(opt));
    on = ParseValue(value);
    off = on * (x > 0 ? x : 100000);
    if (!Transient()) {
      const std::string a = SenseNode(d, row);
      body_ << 'R' << id << ' ' << a << ' ' << b << ' ' << SpiceSingle(float(off)) << '\n';
      return;
    }
  }
  const std::string model = "SWM" + id;
  std::string control;
  std::string threshold = "vt=0 vh=1e-6";
  if (d.Sub == 0 && (o_.Held || (type != kSwitchPlain && type != kSwitchP && type != kSwitchN))) {
    if (!pass_ || pass_->Steps() == 0) {
      Unsupported(Where(row) + ": its switching needs the instants of a pass");
      return;
    }
    WriteSwitchControl(row, entry);
    control = "c" + id + " 0";
    threshold = "vt=0.5 vh=0.25";
  } else if (type == kSwitchPlain) {
    body_ << "* " << ElementName(row) << ": diode, on while its own voltage is positive\n";
    control = d.Node(e.Node1) + " " + b;
  } else {
    // P: on while the driving probe is positive; N: while it is negative.
    const SwitchEntry& s = m_.SwitchTable[size_t(entry)];
    const int output = s.Dr - m_.StateCount;
    if (output < 1 || output > m_.ProbeCount) {
      Unsupported(Where(row) + ": its driving probe was not found");
      return;
    }
    const double sign = type == kSwitchP ? 1 : -1;
    body_ << "* " << ElementName(row) << ": switch on while probe "
          << m_.OutputProbe[size_t(output)]
          << (type == kSwitchP ? " is positive\n" : " is negative\n");
    body_ << "ECTL" << id << " c" << id << " 0 p" << output << " 0 " << SpiceNumber(sign) << '\n';
    control = "c" + id + " 0";
  }
  const std::string a = SenseNode(d, row);
  body_ << 'S' << id << ' ' << a << ' ' << b << ' ' << control << ' ' << model << '\n';
  // The engine holds each state's value in single precision.
  models_ << ".model " << model << " SW(" << threshold << " ron=" << SpiceSingle(float(on))
          << " roff=" << SpiceSingle(float(off)) << ")\n";
}

// One element of a drawing, kinds 2..9. param: for a subcircuit element whose text takes the
// instance's number ("@"), the parameter that carries its value.
void DeckWriter::WriteElement(const Drawing& d, int row, const std::string& param) {
  const ElementRow& e = m_.Elements[size_t(row)];
  if (e.Node1 == e.Node2) return;  // both pins on one node: not in the netlist either
  std::string value, option;
  SplitValue(ValueText(m_.ElementText[size_t(row)]), value, option);
  std::string number = param.empty() ? SpiceSingle(ParseValue(value)) : "{" + param + "}";
  if (d.Sub == 0 && e.Kind != kDiode) {
    const int k = NetRowOf(row);
    if (k != 0) number = SpiceSingle(m_.ElemValue[size_t(k)]);
  }
  switch (e.Kind) {
    case kResistor:
      WriteTwoTerminal(d, row, 'R', number, "");
      break;
    case kCapacitor:
    case kInductor: {
      const std::string up = UpperCase(option);
      if (up.find('L') != std::string::npos) {
        Unsupported(Where(row) + ": a limit on its " +
                    (e.Kind == kCapacitor ? "voltage" : "current") + " has no SPICE form");
        return;
      }
      if (up.find('S') != std::string::npos) {
        Unsupported(Where(row) + ": a switched " +
                    (e.Kind == kCapacitor ? "capacitor" : "inductor") + " has no SPICE form");
        return;
      }
      const float start = ParseValue(option);
      WriteTwoTerminal(d, row, e.Kind == kCapacitor ? 'C' : 'L', number,
                       start != 0 ? " IC=" + SpiceSingle(start) : "");
      break;
    }
    case kDiode:
      WriteDiode(d, row, value, option);
      break;
    case kVoltageSource:
    case kCurrentSource:
      WriteSource(d, row);
      break;
    case kControlledVoltage:
    case kControlledCurrent:
      WriteControlled(d, row, number, option);
      break;
    default:
      break;
  }
}

void DeckWriter::WriteSubcircuit(const Drawing& d) {
  body_ << "\n* subcircuit " << d.Sub << '\n';
  body_ << ".subckt SUB" << d.Sub;
  for (int t = 1; t <= d.Pins; ++t) body_ << " t" << t;
  std::string params;
  // Declares a parameter for each element whose text contains "@", named after its row: row 12
  // gives "p12=0". WriteInstance finds the same rows by the same test and passes the same names,
  // so both must change together. The 0 is a default that the instances override.
  for (int j = d.First; j <= d.Last; ++j)
    if (IsNetlistKind(m_.Elements[size_t(j)].Kind) &&
        ValueText(m_.ElementText[size_t(j)]).find('@') != std::string::npos)
      params += " p" + std::to_string(j) + "=0";
  if (!params.empty()) body_ << " params:" << params;
  body_ << '\n';
  for (int j = d.First; j <= d.Last; ++j) {
    if (!IsNetlistKind(m_.Elements[size_t(j)].Kind)) continue;
    const bool takesNumber = ValueText(m_.ElementText[size_t(j)]).find('@') != std::string::npos;
    WriteElement(d, j, takesNumber ? "p" + std::to_string(j) : "");
  }
  body_ << ".ends SUB" << d.Sub << '\n';
}

void DeckWriter::WriteInstance(const Drawing& main, int row) {
  const int sub = m_.Elements[size_t(row)].Kind - (kFirstInstance - 1);
  const int size = m_.SubSize[size_t(sub)];
  auto pin = [&](int r, int p) {
    const ElementRow& e = m_.Elements[size_t(std::min(r, kMaxRows))];
    return main.Node(p == 1 ? e.Node1 : e.Node2);
  };
  std::vector<std::string> nodes;
  if (size == 1) {
    nodes = {pin(row, 1), pin(row, 2)};
  } else if (size == 2) {
    nodes = {pin(row, 1), pin(row + 1, 1), pin(row, 2), pin(row + 1, 2)};
  } else if (size == 3) {
    nodes = {pin(row + 1, 1), pin(row + 1, 2), pin(row, 1),
             pin(row, 2),     pin(row + 2, 1), pin(row + 2, 2)};
  } else {
    Unsupported("X" + std::to_string(row) + ": an instance of the undefined subcircuit " +
                std::to_string(sub));
    return;
  }
  body_ << 'X' << row;
  for (const auto& n : nodes) body_ << ' ' << n;
  body_ << " SUB" << sub;
  // Each "@" of the subcircuit takes the number written at the instance.
  std::string params;
  std::string instanceText = m_.ElementText[size_t(row)];
  // Strip left-trims its argument and returns the leading number with its multiplier letters.
  std::string trimmed = instanceText;
  size_t lead = trimmed.find_first_not_of(' ');
  trimmed = lead == std::string::npos ? std::string() : trimmed.substr(lead);
  std::string number;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char ch = trimmed[i];
    const bool first = i == 0;
    if ((first && std::string("0123456789.").find(ch) != std::string::npos) ||
        (!first && std::string("pnum kMGT0123456789eE+-.").find(ch) != std::string::npos))
      number += ch;
    else
      break;
  }
  const int first = m_.PartEnd[size_t(sub)] + 1,
            last = std::min<int>(m_.PartEnd[size_t(sub) + 1], kMaxRows);
  for (int j = first; j <= last; ++j) {
    if (!IsNetlistKind(m_.Elements[size_t(j)].Kind)) continue;
    std::string text = ValueText(m_.ElementText[size_t(j)]);
    const size_t at = text.find('@');
    if (at == std::string::npos) continue;
    text.replace(at, 1, number);
    std::string value, option;
    SplitValue(text, value, option);
    params += " p" + std::to_string(j) + "=" + SpiceSingle(ParseValue(value));
  }
  if (!params.empty()) body_ << " params:" << params;
  body_ << "  $ instance \"" << instanceText << "\"\n";
}

void DeckWriter::WriteProbes(const Drawing& main) {
  body_ << "\n* probes, in the order of the program's outputs\n";
  for (int o = 1; o <= m_.ProbeCount; ++o) {
    const int label = m_.OutputProbe[size_t(o)];
    const bool voltage = IsVoltageProbe(m_, label);
    const std::string name = (voltage ? "V" : "I") + std::to_string(label);
    const int ref = m_.RowRef[size_t(m_.NetCount + o)];
    const int j = ref != 0 ? MainRowOfNet(std::abs(ref)) : 0;
    const std::string vector = "v(p" + std::to_string(o) + ")";
    deck_.ProbeNames.push_back(name);
    deck_.ProbeVectors.push_back(vector);
    if (j == 0) {
      Unsupported("probe " + name + ": its element was not found");
      continue;
    }
    const ElementRow& e = m_.Elements[size_t(j)];
    body_ << "* " << name << " = " << (voltage ? "voltage across " : "current through ") << Where(j)
          << ", saved as " << vector << '\n';
    if (voltage)
      body_ << "EPROBE" << o << " p" << o << " 0 " << main.Node(e.Node1) << ' '
            << main.Node(e.Node2) << " 1\n";
    else
      body_ << "HPROBE" << o << " p" << o << " 0 VS" << j << " 1\n";
  }
}

// The frequencies of the frequency window's sweep, as ngspice sweeps them: on a linear axis
// exactly its points; on a logarithmic one its first and last point with a whole number of
// points per decade, which are exactly its points when its step is a whole fraction of a
// decade, and otherwise as many within half a point per decade.
std::string DeckWriter::AcLine() {
  const int sweepScale = LeadingNumber(m_.SweepSettings[19]) != 0 ? 1 : 0;
  const int y = RoundToInt16(LeadingNumber(m_.SweepSettings[20]));
  const SweepFrequencies visited = FrequenciesOfSweep(m_, sweepScale, y >= 0 && y <= 2 ? y : 0);
  const size_t n = visited.Omega.size();
  if (n == 0) {
    deck_.Unsupported.push_back("the frequency sweep visits no frequency");
    return "* not exported: the frequency sweep visits no frequency\n";
  }
  // The window's points in Hz are single-precision numbers (the counter, or From times the
  // ratio's powers up to To): written so that they read back to them.
  const std::string first = SpiceSingle(float(visited.Hz(m_, 0)));
  const std::string last = SpiceSingle(float(visited.Hz(m_, n - 1)));
  std::ostringstream line;
  line << "* the frequency window's sweep: " << n << " points from " << first << " to " << last
       << " Hz\n";
  const double decades = std::log10(visited.Hz(m_, n - 1) / visited.Hz(m_, 0));
  if (sweepScale != 0 && n > 1 && decades > 0) {
    const double perDecade = double(n - 1) / decades;
    line << ".ac dec " << SpiceNumber(std::max(1.0, RoundHalfEven(perDecade))) << ' ' << first
         << ' ' << last << '\n';
  } else {
    line << ".ac lin " << n << ' ' << first << ' ' << last << '\n';
  }
  return line.str();
}

SpiceDeck DeckWriter::Write() {
  Drawing main;
  main.First = 1;
  main.Last = std::min<int>(m_.PartEnd[1], kMaxRows);
  std::vector<Drawing> subs;
  std::set<int> used;
  for (int j = main.First; j <= main.Last; ++j) {
    const int kind = m_.Elements[size_t(j)].Kind;
    if (kind >= kFirstInstance && kind <= kLastInstance) used.insert(kind - (kFirstInstance - 1));
  }
  for (int s : used) {
    if (m_.SubSize[size_t(s)] < 1 || m_.SubSize[size_t(s)] > 3) continue;
    Drawing d;
    d.Sub = s;
    d.First = m_.PartEnd[size_t(s)] + 1;
    d.Last = std::min<int>(m_.PartEnd[size_t(s) + 1], kMaxRows);
    d.Pins = 2 * m_.SubSize[size_t(s)];
    subs.push_back(d);
  }
  MarkSensed(main, subs);

  for (const Drawing& d : subs) WriteSubcircuit(d);
  body_ << "\n* main circuit\n";
  for (int j = main.First; j <= main.Last; ++j) {
    const int kind = m_.Elements[size_t(j)].Kind;
    if (IsNetlistKind(kind))
      WriteElement(main, j, "");
    else if (kind >= kFirstInstance && kind <= kLastInstance)
      WriteInstance(main, j);
  }
  WriteProbes(main);

  std::ostringstream out;
  out << CircuitTitle(m_.CircuitPath) << " (SPICE deck written by " << o_.Writer << ")\n";
  std::string info = m_.CircuitInfo.substr(0, m_.CircuitInfo.find_first_of("\r\n"));
  if (!info.empty()) out << "* " << info << '\n';
  out << "* written by " << o_.Writer << " from " << m_.CircuitPath << '\n';
  if (o_.Held && Transient())
    out << "* every input and every switch follows one pass of the program's engine\n";
  out << body_.str();
  if (!models_.str().empty()) out << '\n' << models_.str();
  out << "\n.save";
  for (const auto& v : deck_.ProbeVectors) out << ' ' << v;
  out << '\n';
  // "ngspice -b deck.cir" prints the probes in order as one table; "-r FILE" writes the saved
  // vectors to a raw file instead. Without probes it prints every node.
  const std::string analysis = Transient() ? "tran" : "ac";
  std::string print;
  for (const auto& v : deck_.ProbeVectors) {
    const std::string node = v.substr(1);  // "(p1)"
    print += Transient() ? " " + v : " vm" + node + " vp" + node;
  }
  const size_t columns = 2 + deck_.ProbeVectors.size() * (Transient() ? 1 : 2);
  out << "* ngspice -b prints "
      << (print.empty() ? "every node"
          : Transient() ? "the probes"
                        : "the probes (magnitude, phase in radians)")
      << "; ngspice -b -r FILE writes them to a raw file instead\n";
  out << ".options nopage width=" << std::max<size_t>(80, 16 * columns + 8) << '\n';
  out << ".print " << analysis << (print.empty() ? " all" : print) << '\n';
  if (Transient()) {
    const double h = pass_ ? pass_->TimeStep : 0;
    const double stop = pass_ ? double(pass_->Steps()) * h : 0;
    if (h > 0 && stop > 0) {
      out << ".options reltol=1e-6\n";
      out << ".tran " << SpiceNumber(h) << ' ' << SpiceNumber(stop) << " 0 " << SpiceNumber(h)
          << " uic\n";
    } else {
      deck_.Unsupported.push_back("the duration and step of the transient need a pass");
      out << "* not exported: the duration and step of the transient need a pass\n";
    }
  } else {
    out << AcLine();
    if (m_.SweepSettings[14].find('/') != std::string::npos)
      out << "* the reference probe before \"/\" is not part of the deck: divide the vectors\n";
  }
  out << ".end\n";
  deck_.Text = out.str();
  return deck_;
}

}  // namespace

namespace {

// The shortest decimal that reads back to x (the fewest characters); a whole number of up to
// seven digits without an exponent, so that 100000 does not read 1e+05.
template <typename T>
std::string Shortest(T x) {
  char text[64];
  std::string shortest(text, std::to_chars(text, text + sizeof text, x).ptr);
  if (shortest.find("e+") == std::string::npos) return shortest;
  std::string fixed(text, std::to_chars(text, text + sizeof text, x, std::chars_format::fixed).ptr);
  return fixed.size() <= 7 ? fixed : shortest;
}

}  // namespace

std::string SpiceNumber(double x) {
  return Shortest(x);
}

std::string SpiceSingle(float x) {
  return Shortest(x);
}

std::string SpiceValue(double x) {
  return double(float(x)) == x ? SpiceSingle(float(x)) : SpiceNumber(x);
}

// A name containing the Source text wins, and among several the last. Failing that, a text with
// "/" selects input 1, and otherwise input 2 is taken if there is one and the first name contains
// "VA", else input 1. 0 means that there are no inputs.
int SweptInput(const Model& m) {
  const int inputs = std::clamp<int>(m.InputCount, 0, kMaxInputs);
  if (inputs == 0) return 0;
  const std::string source = UpperCase(m.SweepSettings[14]);
  int chosen = 0;
  for (int i = 1; i <= inputs; ++i)
    if (m.Generators[size_t(i)].SourceName.find(source) != std::string::npos) chosen = i;
  if (chosen != 0) return chosen;
  if (source.find('/') != std::string::npos) return 1;
  return (inputs > 1 && m.Generators[1].SourceName.find("VA") != std::string::npos) ? 2 : 1;
}

SpiceDeck MakeSpiceDeck(const Model& m, const SpiceOptions& options, const HeldPass* pass) {
  // The subcircuit drawings are numbered afresh on a copy, so their node numbers are current
  // whatever the editor did since.
  auto numbered = std::make_unique<Model>(m);
  numbered->StatusCode = 0;
  for (int s = 1; s <= 6; ++s)
    if (numbered->SubSize[size_t(s)] >= 1 &&
        numbered->PartEnd[size_t(s) + 1] > numbered->PartEnd[size_t(s)])
      ReNumber(*numbered, s);
  // The writer refers to the copy, which lives until the deck has been returned by value; the
  // caller's model stays as it was.
  return DeckWriter(*numbered, options, pass).Write();
}

}  // namespace cirvo
