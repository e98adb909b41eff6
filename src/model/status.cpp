/*
 * Turns the model's one status code into text for the status line and for messages about a circuit
 * file. SetStatus and ClearStatus write the code and its detail in the Model, and StatusLine and
 * StatusReport read them back, taking fixed wording from StatusText. A read error is the
 * exception: its text comes from StatusMessage, which neither setter touches, so it must be stored
 * separately.
 */
#include "model/status.h"

#include "model/notation.h"

namespace cirvo {

std::string StatusText(int code) {
  switch (code) {
    case 0:
      return "";
    case 1:
      return "Too many nodes (max 40)";
    case 2:
      return "Too many elements (max 90)";
    case 3:
      return "Component(s) without value";
    case 4:
      return "No probes";
    case 5:
      return "No source or >4 sources";
    case 6:
      return "Too many Capacitors/Inductors";
    case 7:
      return "Missing label";
    case 8:
      return "Too many diodes";
    case 9:
      return "Time constants range too wide";
    case 10:
      return "Source load conflict/ Floating ckt part";
    case 11:
      return "DC floating nodes";
    case 12:
      return "Unknown generator";
    case 13:
      return "Resistor required";
    case 14:
      return "No short/ground of corner nodes";
    case 15:
      return "Driving label not known to source";
    case 16:
      return "Gain missing in AGC list";
    case 17:
      return "X not increasing per x,gain pair ";
    case 18:
      return "Only 1 gen. allowed of type";
    case 19:
      return "No subcircuit nesting allowed";
    case 20:
      return "Source must have name like Sine, ...";
    case 21:
      return "Items outside window not pasted";
    case 22:
      return "Too many subcircuits";
    case 23:
      return "Too many labels or probes";
    case 24:
      return "Please double click generator";
    case 25:
      return "Too many probes + diodes";
    case 26:
      return "Floating circuit part";
    case 29:
      return "Del.source has no driver or overflow";
    case 30:
      return "This is not a Cirvo circuit file";
    case 31:
      return "Short circuit(inside subckt?)";
    case 32:
      return "Could not save to disk";
    case 33:
      return "No printer or printer error";
    case 34:
      return "";
    case 41:
      return "Timebase too long for new switch state";
    case 42:
      return "Overflow: circuit unstable";
    case 47:
      // The closing colon leads into the detail that StatusLine appends.
      return "Sweep setting out of range:";
    case 100:
      return "Sweep stopped";
    default:
      // NumberText supplies the blank before a non-negative number, so 27 gives "Undefined trap
      // 27".
      return "Undefined trap" + NumberText(double(code));
  }
}

std::string StatusLine(const Model& m) {
  if (m.StatusCode == 0) return "";
  std::string message =
      m.StatusCode == kStatusReadError ? m.StatusMessage : StatusText(m.StatusCode);
  // The blank is added even when the detail is empty, so code 4 alone gives "No probes ".
  return message + " " + m.StatusDetail;
}

std::string StatusReport(const Model& m, const std::string& path) {
  if (m.StatusCode == kStatusReadError) {
    // The window's "FILE, line N: what" in the one form of the command line's messages.
    const std::string head = path + ", line ";
    if (m.StatusMessage.compare(0, head.size(), head) == 0)
      return path + ": line " + m.StatusMessage.substr(head.size());
    return m.StatusMessage;
  }
  std::string line = StatusLine(m);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // For code 0 the line is empty and the result is just the path and ": ".
  return path + ": " + line;
}

void SetStatus(Model& m, int code, const std::string& detail) {
  m.StatusCode = static_cast<int16_t>(code);
  // Assigned even when empty, so an earlier status's detail cannot show up behind the new code.
  m.StatusDetail = detail;
}

void ClearStatus(Model& m) {
  m.StatusCode = 0;
  m.StatusDetail.clear();
}

}  // namespace cirvo
