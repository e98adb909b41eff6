// Names and texts of the Getting Started help: the page, the settings key that remembers the
// first-start offer was made, and the offer's question.
#pragma once

#include "platform/settings_names.h"  // kGettingStartedKey: the answer is kept

namespace cirvo {

inline constexpr const char* kGettingStartedPage = "getting_started.html";
inline constexpr const char* kGettingStartedTitle = "Getting Started";
inline constexpr const char* kGettingStartedQuestion =
    "Welcome to CIRVO.\r\rShall the help show \"Getting Started\", a five-minute walk from an "
    "empty drawing to the oscilloscope and the Bode plot of an RC filter?\r\rIt is in the Help "
    "menu at any time.";

}  // namespace cirvo
