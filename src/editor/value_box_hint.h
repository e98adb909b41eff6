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

}  // namespace cirvo
