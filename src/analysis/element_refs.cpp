/*
 * Gives the components of a circuit and the settings of its generators names such as R1, X2.C1 or
 * a generator's name with .S3, and reads or changes their texts through them. ElementRefs builds
 * the whole list from the model, and FindRef and ListedRefs start from it. A reference holds only
 * a row, or a slot and setting, which the other functions use to reach the text in the model.
 * Names follow from row order and are not stored, so references should be fetched again after rows
 * are added, removed or moved.
 */
#include "analysis/element_refs.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "model/notation.h"
#include "sources/gen_catalogue.h"

namespace cirvo {
namespace {

// The prefixes in the order the counters are kept.
enum Prefix { kR, kC, kL, kD, kVS, kIS, kE, kH, kG, kF, kPrefixCount };
// Indexed by Prefix, like kKindText below; a new prefix needs an entry at the same place in the
// enum and both tables.
constexpr std::array<const char*, kPrefixCount> kPrefixText = {"R",  "C", "L", "D", "VS",
                                                               "IS", "E", "H", "G", "F"};
constexpr std::array<const char*, kPrefixCount> kKindText = {"resistor",
                                                             "capacitor",
                                                             "inductor",
                                                             "diode or switch",
                                                             "voltage source",
                                                             "current source",
                                                             "voltage-controlled voltage source",
                                                             "current-controlled voltage source",
                                                             "voltage-controlled current source",
                                                             "current-controlled current source"};

// The prefix of a component row, or -1 for a row that is no component (wires, ground, links,
// texts, continuation rows, instances).
int PrefixOf(const Model& m, int row) {
  switch (m.Elements[size_t(row)].Kind) {
    case kResistor:
      return kR;
    case kCapacitor:
      return kC;
    case kInductor:
      return kL;
    case kDiode:
      return kD;
    case kVoltageSource:
      return kVS;
    case kCurrentSource:
      return kIS;
    case kControlledVoltage:
    case kControlledCurrent: {
      // The signed label after the gain: positive follows a voltage, negative a current.
      std::string options = m.ElementText[size_t(row)];
      // Takes the gain off the local copy so that the label is read next. A label of 0 is not
      // negative and so counts as a voltage, giving E or G.
      NextItem(options);
      const bool byCurrent = LeadingNumber(options) < 0;
      if (m.Elements[size_t(row)].Kind == kControlledVoltage) return byCurrent ? kH : kE;
      return byCurrent ? kF : kG;
    }
    default:
      return -1;
  }
}

using PrefixCounts = std::array<int, kPrefixCount>;

// Adds the reference of row when it is a component: outer + prefix + its number in count.
void AddComponent(const Model& m, int row, const std::string& outer, PrefixCounts& count,
                  std::vector<ElementRef>& refs) {
  const int p = PrefixOf(m, row);
  if (p < 0) return;
  ElementRef r;
  // The counter is raised first, so numbering starts at 1: the third resistor with outer "X2."
  // becomes X2.R3.
  r.Name = outer + kPrefixText[size_t(p)] + std::to_string(++count[size_t(p)]);
  r.Kind = kKindText[size_t(p)];
  r.Row = row;
  refs.push_back(std::move(r));
}

// True when some source of the circuit has the slot's generator name.
bool SlotInUse(const Model& m, int slot) {
  const std::string& name = m.Generators[size_t(slot)].Setting[0];
  if (name.empty() || name == "*") return false;
  // Searches the subcircuit definitions too, whether or not an instance places them.
  const int last = std::min<int>(m.PartEnd[7], kMaxRows);
  for (int row = 1; row <= last; ++row) {
    const int kind = m.Elements[size_t(row)].Kind;
    if ((kind == kVoltageSource || kind == kCurrentSource) &&
        UpperFirst(m.ElementText[size_t(row)], 5) == name)
      return true;
  }
  return false;
}

// Where the value of an element text ends: its first "," or "'".
size_t ValueEnd(const std::string& text) {
  // For "10k,2'load" this is 3; a text that starts with a separator has an empty value.
  const size_t end = text.find_first_of(",'");
  return end == std::string::npos ? text.size() : end;
}

}  // namespace

// Lists the main circuit in row order, each instance followed at once by its inner elements, and
// the generator settings last. Instance rows inside a subcircuit get no reference, as AddComponent
// passes over them.
std::vector<ElementRef> ElementRefs(const Model& m) {
  std::vector<ElementRef> refs;
  const int mainEnd = std::clamp<int>(m.PartEnd[1], 0, kMaxRows);
  PrefixCounts mainCount{};
  int instances = 0;
  for (int row = 1; row <= mainEnd; ++row) {
    const int kind = m.Elements[size_t(row)].Kind;
    if (kind < kFirstInstance || kind > kLastInstance) {
      AddComponent(m, row, "", mainCount, refs);
      continue;
    }
    // Kind 26 gives subcircuit 1, whose rows run from PartEnd[1] + 1 to PartEnd[2].
    const int sub = kind - 25;
    ElementRef x;
    x.Name = "X" + std::to_string(++instances);
    x.Kind = "subcircuit " + std::to_string(sub);
    x.Row = row;
    refs.push_back(x);
    // The subcircuit's own elements, numbered within its definition.
    PrefixCounts subCount{};
    const int first = std::clamp<int>(m.PartEnd[size_t(sub)], 0, kMaxRows) + 1;
    const int last = std::clamp<int>(m.PartEnd[size_t(sub) + 1], 0, kMaxRows);
    // Row is the row of the definition, which all instances share: X1.R1 and X2.R1 lead to the
    // same text, so setting one sets both.
    for (int r = first; r <= last; ++r) AddComponent(m, r, x.Name + ".", subCount, refs);
  }
  for (int slot = 1; slot <= 4; ++slot) {
    if (!SlotInUse(m, slot)) continue;
    for (int k = 1; k <= 4; ++k) {
      ElementRef s;
      s.Name = m.Generators[size_t(slot)].Setting[0] + ".S" + std::to_string(k);
      s.Kind = "generator setting";
      // A slot other than 0 is what sends RefText and SetRefValue to the generator settings and
      // not to a row.
      s.Slot = slot;
      s.Setting = k;
      refs.push_back(std::move(s));
    }
  }
  return refs;
}

// Upper-cases the name first, so "x1.r2" finds X1.R2. The list is built anew on each call, and the
// first match wins.
std::optional<ElementRef> FindRef(const Model& m, std::string_view name) {
  const std::string wanted = UpperCase(std::string(name));
  for (ElementRef& r : ElementRefs(m))
    if (r.Name == wanted) return std::move(r);
  return std::nullopt;
}

std::string RefText(const Model& m, const ElementRef& ref) {
  if (ref.Slot != 0) return m.Generators[size_t(ref.Slot)].Setting[size_t(ref.Setting)];
  return m.ElementText[size_t(ref.Row)];
}

// A generator setting is returned whole; a component's text is cut at its first "," or "'".
std::string RefValue(const Model& m, const ElementRef& ref) {
  const std::string text = RefText(m, ref);
  if (ref.Slot != 0) return text;
  return text.substr(0, ValueEnd(text));
}

// A text with a comma replaces everything; without one only the value changes. With "10k,2'load"
// in place, "22k" gives "22k,2'load", while "22k,3" leaves just "22k,3". The text is stored
// unchecked, and both flags are set even when nothing changed.
void SetRefValue(Model& m, const ElementRef& ref, const std::string& text) {
  if (ref.Slot != 0) {
    m.Generators[size_t(ref.Slot)].Setting[size_t(ref.Setting)] = text;
  } else {
    std::string& old = m.ElementText[size_t(ref.Row)];
    if (text.find(',') != std::string::npos)
      old = text;
    else
      old = text + old.substr(ValueEnd(old));
  }
  m.Unsaved = true;
  m.NeedsAnalysis = true;
}

// Drops generator settings that have no label for their kind and puts the label into Kind. When
// the catalogue cannot be loaded, all settings stay with their plain kind. FindRef still finds the
// dropped ones.
std::vector<ElementRef> ListedRefs(Model& m) {
  std::vector<ElementRef> refs = ElementRefs(m);
  GenCatalogue cat;
  const bool haveTexts = LoadGenCatalogue(m, cat);
  std::vector<ElementRef> listed;
  listed.reserve(refs.size());
  for (ElementRef& r : refs) {
    if (r.Slot != 0 && haveTexts) {
      std::string name = m.Generators[size_t(r.Slot)].Setting[0];
      const int kind = GenKindOf(m, name);
      // Text 0 describes the generator kind itself, so settings 1 to 4 have their labels at 2 to
      // 5.
      const std::string& label = cat.GenText(kind, 1 + r.Setting);
      if (kind == 0 || label.empty()) continue;
      r.Kind = cat.GenText(kind, 0) + ": " + label;
    }
    listed.push_back(std::move(r));
  }
  return listed;
}

// Name, kind and text separated by tabs. Line breaks become a backslash and an n to keep the
// result on one line, with a CR LF pair counting as one break.
std::string RefLine(const Model& m, const ElementRef& ref) {
  std::string text;
  const std::string raw = RefText(m, ref);
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      text += "\\n";
      ++i;
    } else if (raw[i] == '\n' || raw[i] == '\r') {
      text += "\\n";
    } else {
      text += raw[i];
    }
  }
  return ref.Name + "\t" + ref.Kind + "\t" + text;
}

}  // namespace cirvo
