// What the text box under the canvas takes for the selected element: a short placeholder shown
// while the box is empty and a tooltip with an example or two. A new user meets the box before
// any help page, so the hint names the form of the text in a few words.
#pragma once

#include <string>

namespace cirvo {

struct ValueBoxHint {
  std::string Placeholder;
  std::string ToolTip;
};

// The hint for an element of this kind (wire 1 .. text 12, continuation 24, instances 25..31);
// empty for the kinds without a text and for anything else.
ValueBoxHint ValueBoxHintFor(int kind);

// What the program reads from a typed element text, in its units, for the line that follows the
// box's hint: "Reads as 4 Ω" for a resistor's "4K7" (K is no multiplier letter), "Reads as 10 uF,
// starting at 5 V" for a capacitor's "10u,5". Empty for the kinds whose text is a name or free.
std::string ValueReading(int kind, const std::string& text);

}  // namespace cirvo
