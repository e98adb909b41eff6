// The state of a window's controls as the core's window logic keeps it; the Qt views mirror it
// into their widgets after every handler. One definition for every window: a window gives its
// own defaults where it declares a control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace cirvo {

// Where a control sits, in twips; a width or height of 0 leaves the size to the view.
struct Rect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

struct TextBox {
  std::string Text{};
  bool Visible = true;
  bool Enabled = true;
  // Characters the user may type (0 = no limit); a longer text set by the program is shown
  // whole, so the view must not cut it.
  int MaxLength = 0;
  Rect Pos{};
  std::string ToolTip{};
  // The logic asks for the keyboard focus; the view gives it and clears this.
  bool FocusRequested = false;
  bool ReadOnly = false;      // shown and selectable, not editable
  std::string Placeholder{};  // shown greyed while the box is empty
};

struct Label {
  std::string Caption{};
  bool Visible = true;
  Rect Pos{};
  std::string ToolTip{};
  uint32_t BackColour = kWhite;
  uint32_t ForeColour = kBlack;
};

struct CheckBox {
  std::string Caption{};
  bool Value = false;
  bool Visible = true;
  Rect Pos{};
  std::string ToolTip{};
};

// A straight line of a window (a progress line, a marker, a cursor), in twips.
struct LineShape {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool Visible = true;
};

// A drop-down list: its entries and the one chosen.
struct ListBox {
  std::vector<std::string> Items{"None"};
  int ListIndex = 0;
  Rect Pos{};
  std::string ToolTip{};
};

}  // namespace cirvo
