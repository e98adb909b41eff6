/*
 * Supplies the words around the value box: a fixed hint for each kind of element that takes a
 * text, and a sentence telling how a typed text was understood. ValueBoxHintFor looks at the kind
 * alone, while ValueReading runs the text through ParseValue and formats the number with its unit.
 * Text2Change joins the two into one tooltip. Neither function keeps any state.
 */
#include "editor/value_box_hint.h"

#include "model/model.h"
#include "model/notation.h"

namespace cirvo {

ValueBoxHint ValueBoxHintFor(int kind) {
  switch (kind) {
    case kResistor:
      return {"Resistance, like 4.7k",
              "Type the resistance in ohm: a number and its multiplier\n"
              "letter p n u m k M G T, like 4.7k or 100.\n"
              "Mind the case: m is milli, M is mega; 4k7 reads as 4k."};
    case kCapacitor:
      return {"Capacitance, like 10u",
              "Type the capacitance in farad with its multiplier letter,\n"
              "like 10u or 100n. After a comma the initial voltage:\n"
              "10u,5 starts at 5 V."};
    case kInductor:
      return {"Inductance, like 2m",
              "Type the inductance in henry with its multiplier letter,\n"
              "like 2m or 100u. After a comma the initial current:\n"
              "2m,0.5 starts at 0.5 A."};
    case kDiode:
      return {"Ron[,options], like 0.1",
              "Type the on resistance in ohm, like 0.1 for a plain diode.\n"
              "Options after a comma make it a switch: 2P (driven by\n"
              "probe 2), M (by hand), 1ST (timer 1); see Help, Elements."};
    case kVoltageSource:
    case kCurrentSource:
      return {"Generator name, like Sine1",
              "Type a generator name; its first letters choose the kind,\n"
              "like Sine1 (a sine) or Steps1 (steps).\n"
              "Then double-click the source to set its generator up.\n"
              "Help, Generators lists every kind."};
    case kControlledVoltage:
    case kControlledCurrent:
      return {"Gain,label, like 10,2",
              "Type the gain, a comma and the probe (label) number of\n"
              "the controlling element: 10,2 is 10 times the voltage\n"
              "over probe 2; 10,-2 takes the current through it."};
    case kLabelLink:
      return {"Link name, like A",
              "Type the link's name: all links whose text starts with\n"
              "the same character are joined, as if by a wire."};
    case kText:
      return {"Any text", "Type the text to show in the drawing."};
    default:
      break;
  }
  // Instances are a range of kinds and so are tested outside the switch. A continuation gets the
  // same hint, as it belongs to an instance.
  if (kind == kContinuation || (kind >= 25 && kind <= kLastInstance))
    return {"Value for @, like 10k",
            "Type the instance's text. Its leading number, like 10k,\n"
            "takes the place of @ in the texts of the elements\n"
            "inside the subcircuit."};
  return {};
}

namespace {

// The value and, after a comma, the start value, each read by the notation rules.
std::string ValueAndStart(const std::string& text, const std::string& unit,
                          const std::string& startUnit) {
  // For "10u,5" the comma is at 3, so the value is read from "10u" and the start from "5". Without
  // a comma, substr(0, npos) takes the whole text and no start is mentioned.
  const size_t comma = text.find(',');
  std::string out = "Reads as " + EngineeringText(ParseValue(text.substr(0, comma)), unit);
  if (comma != std::string::npos)
    out += ", starting at " + EngineeringText(ParseValue(text.substr(comma + 1)), startUnit);
  return out;
}

}  // namespace

std::string ValueReading(int kind, const std::string& text) {
  if (text.empty()) return "";
  switch (kind) {
    case kResistor:
      return "Reads as " + EngineeringText(ParseValue(text), "\u03A9");
    case kCapacitor:
      return ValueAndStart(text, "F", "V");
    case kInductor:
      return ValueAndStart(text, "H", "A");
    case kDiode:
      // Just the part before the comma is a number; in "0.1,2P" the options are left out of the
      // reading.
      return "Ron reads as " +
             EngineeringText(ParseValue(text.substr(0, text.find(','))), "\u03A9");
    case kControlledVoltage:
    case kControlledCurrent: {
      std::string gain = EngineeringText(ParseValue(text.substr(0, text.find(','))), "");
      // With an empty unit the formatted number may end in the blank meant to stand before the
      // unit.
      if (!gain.empty() && gain.back() == ' ') gain.pop_back();
      return "Gain reads as " + gain;
    }
    // Names, links and free text have no number to report; the caller then shows the hint alone.
    default:
      return "";
  }
}

}  // namespace cirvo
