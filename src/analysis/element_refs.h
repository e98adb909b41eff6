// Element references: a short name for every component of a circuit and every setting of its
// generators, for the tools that change one value and run again (cirvo-cli sweep, the Python
// module, `cirvo-cli list FILE refs`). They are derived from the tables each time they are asked
// for and never stored, so a saved file does not change and deleting an element renumbers the
// later ones of its kind.
//
// An element's reference is a kind prefix and its number among the elements of that prefix in
// the file's row order: R resistors, C capacitors, L inductors, D diodes and switches, VS and IS
// independent voltage and current sources, E, H (controlled voltage source driven by a voltage,
// by a current), G, F (controlled current source driven by a voltage, by a current), X subcircuit
// instances. The elements inside a subcircuit are named through each instance of it: X1.R1 is the
// first resistor of the subcircuit X1 is an instance of (the definition is shared, so when X2 is
// an instance of the same subcircuit, X2.R1 is the same element). No reference has the form of
// a probe name (V1, I2, ...), so they can stand beside probe columns in one table.
//
// A generator setting's reference is NAME.S1 .. NAME.S4: setting k of the generator slot NAME
// (SINE1.S3 is a sine generator's amplitude). References are matched without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace cirvo {

struct ElementRef {
  std::string Name;  // "R1", "X1.C2", "SINE1.S3"
  std::string Kind;  // what it is: "resistor", ..., "subcircuit 2", "generator setting"
  int Row = 0;       // the element's row; 0 for a generator setting
  int Slot = 0;      // generator slot 1..4 of a generator setting; 0 for an element
  int Setting = 0;   // 1..4 for a generator setting
};

// Every reference of the circuit: the main circuit's elements in row order, each instance
// followed by the elements of its subcircuit, then S1..S4 of every generator slot whose name
// belongs to a source of the circuit (slots 1..4 in order).
std::vector<ElementRef> ElementRefs(const Model& m);

// The reference called name (any case); nothing when the circuit has none of that name.
std::optional<ElementRef> FindRef(const Model& m, std::string_view name);

// The element's whole text, or the generator setting's text.
std::string RefText(const Model& m, const ElementRef& ref);

// The value the reference stands for: an element's text up to its first "," or "'" (the
// resistance, the capacitance, the gain, the generator name, ...), a generator setting's whole
// text.
std::string RefValue(const Model& m, const ElementRef& ref);

// Gives the reference a new value. For an element, a text without "," replaces the value alone
// (the options after the first "," and a comment stay); a text with "," replaces the element's
// whole text. A generator setting takes the text whole. Marks the circuit unsaved and in need of
// analysis, as an edit in the window does.
void SetRefValue(Model& m, const ElementRef& ref, const std::string& text);

// The references as `cirvo-cli list FILE refs` shows them: ElementRefs, with each generator
// setting's kind in the words of the generator dialog ("Sine generator: Amplitude") and the
// settings that dialog does not show for the kind left out (all four stay when the generator data
// file cannot be read). Reads the generator data file.
std::vector<ElementRef> ListedRefs(Model& m);

// One line of that listing: reference, tab, kind, tab, text; the line breaks of a generator's
// list setting (steps, gain pairs) are shown as "\n".
std::string RefLine(const Model& m, const ElementRef& ref);

}  // namespace cirvo
