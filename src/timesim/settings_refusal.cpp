/*
 * Turns a sweep refusal into the number of the field to mark and the wording for the window or the
 * command line; the window text depends on RefusedField, so it appears only when a field can be
 * marked.
 */
#include "timesim/settings_refusal.h"

namespace cirvo {

int RefusedField(SettingsRefusal why, int channel) {
  switch (why) {
    case SettingsRefusal::TimebaseTooLong:
      return 7;
    case SettingsRefusal::ZeroYPerDiv:
      return channel >= 1 && channel <= 6 ? channel : 0;
    case SettingsRefusal::None:
      break;
  }
  return 0;
}

std::string RefusalMessage(SettingsRefusal why, int channel, RefusalAudience audience) {
  const bool window = audience == RefusalAudience::Window;
  switch (why) {
    case SettingsRefusal::TimebaseTooLong:
      return window ? "Timebase too long for this circuit: choose fewer seconds per division or "
                      "more iterations."
                    : "timebase rejected: the calculation step is too long for the circuit";
    case SettingsRefusal::ZeroYPerDiv:
      if (!window) return "a channel's Y/div is zero";
      // Channel 8, for example, maps to field 0 and gives no window text, while the command line
      // has already had its line.
      if (RefusedField(why, channel) == 0) return "";
      return "Y/div of channel " + std::to_string(channel) +
             " is zero: enter a size per division such as 1V or 200m.";
    case SettingsRefusal::None:
      break;
  }
  return "";
}

}  // namespace cirvo
