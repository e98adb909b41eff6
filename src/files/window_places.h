// Where the program's windows were: the main window's and the sweep windows' place and size,
// kept in the settings store between runs (section "Windows"), and the rules a remembered
// place must meet before a window goes back there: wholly on one screen, and a sweep window
// never over the circuit window's title and menu bar.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace cirvo {

inline constexpr const char* kWindowsSection = "Windows";
inline constexpr const char* kMainWindowKey = "Main";
inline constexpr const char* kScopeWindowKey = "Scope";
inline constexpr const char* kFreqWindowKey = "Frequency";

// A window's outer rectangle in screen pixels.
struct WindowPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }   // one past the last column
  int Bottom() const { return Top + Height; }  // one past the last row
  bool Contains(const WindowPlace& p) const {
    return p.Left >= Left && p.Top >= Top && p.Right() <= Right() && p.Bottom() <= Bottom();
  }
  bool Overlaps(const WindowPlace& p) const {
    return p.Left < Right() && Left < p.Right() && p.Top < Bottom() && Top < p.Bottom();
  }
  bool operator==(const WindowPlace&) const = default;
};

// "left top width height", and back; nothing for a text that is not four numbers with a
// positive size.
std::string PlaceText(const WindowPlace& place);
std::optional<WindowPlace> ParsePlace(const std::string& text);

// The screen (of `screens`, their usable areas) the place overlaps most; off every screen,
// the one nearest to its middle.
WindowPlace ScreenOf(const WindowPlace& place, const std::vector<WindowPlace>& screens);
// The place moved, and where it is larger shrunk, so that it lies wholly on that screen.
WindowPlace WhollyOnScreen(const WindowPlace& place, const std::vector<WindowPlace>& screens);
// A sweep window at `place` would cover the circuit window's title and menu bar (the top
// `menuHeight` pixels of `owner`).
bool CoversMenus(const WindowPlace& place, const WindowPlace& owner, int menuHeight);

std::optional<WindowPlace> RememberedPlace(Host& host, const std::string& key);
void RememberPlace(Host& host, const std::string& key, const WindowPlace& place);

}  // namespace cirvo
