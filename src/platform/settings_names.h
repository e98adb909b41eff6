// The settings store's application and section, and the name of every key the program keeps
// there (Host::GetSetting, Host::SaveSetting). The names are part of what an earlier run left
// behind: a change here loses the user's settings.
#pragma once

#include <array>
#include <string>

namespace cirvo {

inline constexpr const char* kSettingsApp = "Cirvo";
inline constexpr const char* kSettingsSection = "Prefs";
// The window program keeps the store in <user configuration folder>/<kSettingsFolder>/<app>.conf.
inline constexpr const char* kSettingsFolder = "Cirvo";

// The circuit last loaded or saved (its folder is where the next new circuit goes).
inline constexpr const char* kCircuitPathKey = "PadNaam";
// The folder of the waveform editor's wave files.
inline constexpr const char* kWaveFolderKey = "WavePad";
// Recent file i (0 = the newest) is kept under "MRU<i>".
inline std::string RecentFileKey(int i) {
  return "MRU" + std::to_string(i);
}
// The scale of every window, percent.
inline constexpr const char* kScaleKey = "Scale";
// The answer to the first start's offer of the Getting Started page: "1" when it was taken,
// "0" when declined; either way it is not made again.
inline constexpr const char* kGettingStartedKey = "GettingStarted";
// The scope window's "Exact switching" option.
inline constexpr const char* kExactSwitchingKey = "ExactSwitching";

// The seven preference flags Prefs(0..6): settings key and the value of a missing key.
struct PrefKey {
  const char* Key;
  const char* Default;
};
inline constexpr std::array<PrefKey, 7> kPrefKeys = {{{"Dots", "1"},
                                                      {"USRes", "0"},
                                                      {"NoRange", "0"},
                                                      {"AddCkt", "0"},
                                                      {"PostScript", "0"},
                                                      {"PrinterSetUp", "1"},
                                                      {"DebugMode", "0"}}};

}  // namespace cirvo
