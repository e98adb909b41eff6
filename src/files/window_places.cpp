/*
 * Converts window rectangles to settings text and back, and fits a rectangle onto one of the given
 * screens. ParsePlace bounds what RememberedPlace returns; WhollyOnScreen then relies on ScreenOf
 * to pick the screen before it shrinks and moves the window. No state is kept here between calls.
 */
#include "files/window_places.h"

#include <algorithm>
#include <sstream>

#include "platform/settings_names.h"

namespace cirvo {

std::string PlaceText(const WindowPlace& place) {
  return std::to_string(place.Left) + " " + std::to_string(place.Top) + " " +
         std::to_string(place.Width) + " " + std::to_string(place.Height);
}

std::optional<WindowPlace> ParsePlace(const std::string& text) {
  std::istringstream in(text);
  WindowPlace p;
  if (!(in >> p.Left >> p.Top >> p.Width >> p.Height)) return std::nullopt;
  std::string rest;
  // Trailing blanks pass, but a fifth word rejects the whole text.
  if (in >> rest) return std::nullopt;
  // A window of no size, or one beyond any screen there could be, is not a place to go back to.
  constexpr int kFar = 1 << 20;
  // These limits also keep Left + Width and Top + Height well inside int.
  if (p.Width <= 0 || p.Height <= 0 || p.Width > kFar || p.Height > kFar) return std::nullopt;
  if (p.Left < -kFar || p.Left > kFar || p.Top < -kFar || p.Top > kFar) return std::nullopt;
  return p;
}

WindowPlace ScreenOf(const WindowPlace& place, const std::vector<WindowPlace>& screens) {
  if (screens.empty()) return place;
  const WindowPlace* best = &screens.front();
  // A bestDistance of -1 means that no screen has been measured yet.
  long long bestArea = 0, bestDistance = -1;
  const long long cx = place.Left + place.Width / 2, cy = place.Top + place.Height / 2;
  for (const WindowPlace& s : screens) {
    const long long w = std::min(place.Right(), s.Right()) - std::max(place.Left, s.Left);
    const long long h = std::min(place.Bottom(), s.Bottom()) - std::max(place.Top, s.Top);
    // Both sides must be positive: a window apart in both directions has two negative ones, whose
    // product would look like an overlap.
    const long long area = w > 0 && h > 0 ? w * h : 0;
    // Off every screen: the screen nearest to the window's middle.
    const long long dx = std::max({0LL, s.Left - cx, cx - (s.Right() - 1)});
    const long long dy = std::max({0LL, s.Top - cy, cy - (s.Bottom() - 1)});
    const long long distance = dx * dx + dy * dy;
    // Distance counts only until some screen overlaps; equal overlaps keep the earlier screen.
    if (area > bestArea ||
        (bestArea == 0 && area == 0 && (bestDistance < 0 || distance < bestDistance))) {
      bestArea = area;
      bestDistance = distance;
      best = &s;
    }
  }
  return *best;
}

WindowPlace WhollyOnScreen(const WindowPlace& place, const std::vector<WindowPlace>& screens) {
  if (screens.empty()) return place;
  const WindowPlace s = ScreenOf(place, screens);
  WindowPlace p = place;
  // Shrinking comes first, since std::clamp needs its upper bound not below its lower. On a screen
  // from 0 to 1000, Left 900 with Width 300 moves to 700.
  p.Width = std::min(p.Width, s.Width);
  p.Height = std::min(p.Height, s.Height);
  p.Left = std::clamp(p.Left, s.Left, s.Right() - p.Width);
  p.Top = std::clamp(p.Top, s.Top, s.Bottom() - p.Height);
  return p;
}

bool CoversMenus(const WindowPlace& place, const WindowPlace& owner, int menuHeight) {
  // At least one row remains, so a window starting at the owner's top edge still counts as
  // covering.
  const WindowPlace strip{owner.Left, owner.Top, owner.Width, std::max(1, menuHeight)};
  return place.Overlaps(strip);
}

std::optional<WindowPlace> RememberedPlace(Host& host, const std::string& key) {
  // A missing key reads as empty text, which gives no place.
  return ParsePlace(host.GetSetting(kSettingsApp, kWindowsSection, key, ""));
}

void RememberPlace(Host& host, const std::string& key, const WindowPlace& place) {
  // A place without size is not stored, which leaves the earlier one in force.
  if (place.Width <= 0 || place.Height <= 0) return;
  host.SaveSetting(kSettingsApp, kWindowsSection, key, PlaceText(place));
}

}  // namespace cirvo
