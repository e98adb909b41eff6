// The settings store's application and section for every key of the program (Host::GetSetting,
// Host::SaveSetting).
#pragma once

namespace cirvo {

inline constexpr const char* kSettingsApp = "Cirvo";
inline constexpr const char* kSettingsSection = "Prefs";

}  // namespace cirvo
