// The windows' remembered places: the text kept in the settings store, and the rules before a
// window goes back: wholly on a screen, and a sweep window clear of the circuit window's menus.
#include "files/window_places.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace cirvo {
namespace {

TEST(WindowPlaces, TheTextReadsBackAndNonsenseIsNoPlace) {
  const WindowPlace p{-20, 35, 640, 480};
  EXPECT_EQ(PlaceText(p), "-20 35 640 480");
  EXPECT_EQ(ParsePlace(PlaceText(p)), p);
  for (const char* bad :
       {"", "1 2 3", "1 2 3 4 5", "a b c d", "10 10 0 300", "10 10 300 -5", "99999999 0 10 10"})
    EXPECT_FALSE(ParsePlace(bad).has_value()) << bad;
}

TEST(WindowPlaces, APlaceOffEveryScreenComesBackWhollyOnTheNearestOne) {
  const std::vector<WindowPlace> screens = {{0, 0, 1600, 1000}, {1600, 0, 1280, 1024}};
  struct Case {
    WindowPlace place, expected;
  } cases[] = {
      {{100, 100, 600, 400}, {100, 100, 600, 400}},     // on the first: stays
      {{2500, 800, 600, 400}, {2280, 624, 600, 400}},   // half off the second: pulled in
      {{9000, 9000, 600, 400}, {2280, 624, 600, 400}},  // far away: the nearest corner
      {{-500, -50, 700, 500}, {0, 0, 700, 500}},        // above and left of the first
      {{10, 10, 2000, 1200}, {0, 0, 1600, 1000}},       // larger than the screen: shrunk
      {{1500, 100, 400, 300}, {1600, 100, 400, 300}},   // across both: onto the one it is on most
  };
  for (const Case& c : cases) {
    const WindowPlace got = WhollyOnScreen(c.place, screens);
    EXPECT_EQ(got, c.expected) << PlaceText(c.place) << " -> " << PlaceText(got);
    EXPECT_TRUE(ScreenOf(got, screens).Contains(got));
  }
}

TEST(WindowPlaces, ASweepWindowOverTheMenuBarCoversTheMenus) {
  const WindowPlace owner{100, 50, 624, 400};
  EXPECT_TRUE(CoversMenus({120, 60, 300, 200}, owner, 50));
  EXPECT_FALSE(CoversMenus({120, 101, 300, 200}, owner, 50));  // just below the menu bar
  EXPECT_FALSE(CoversMenus({724, 50, 300, 200}, owner, 50));   // beside the window
}

TEST(WindowPlaces, RememberedInTheSettingsStore) {
  FakeHost host;
  EXPECT_FALSE(RememberedPlace(host, kScopeWindowKey).has_value());
  RememberPlace(host, kScopeWindowKey, {5, 6, 700, 500});
  EXPECT_EQ(RememberedPlace(host, kScopeWindowKey), (WindowPlace{5, 6, 700, 500}));
  EXPECT_FALSE(RememberedPlace(host, kMainWindowKey).has_value());
}

}  // namespace
}  // namespace cirvo
