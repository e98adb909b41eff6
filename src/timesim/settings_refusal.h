// A sweep setting the engine refuses (ExpDeltaT): which one and why, and its message. The window
// marks the field and says why in its status line; cirvo-cli and the SPICE export print a line.
#pragma once

#include <cstdint>
#include <string>

namespace cirvo {

enum class SettingsRefusal : int16_t {
  None = 0,
  TimebaseTooLong = 1,  // the step's series does not converge: too long for the circuit
  ZeroYPerDiv = 2,      // a channel's Y/div reads as 0: no scale to draw it at
};

// Where the message goes: the window's status line and the field's tooltip (what to do), or a
// line of cirvo-cli after the file's name.
enum class RefusalAudience { Window, CommandLine };

// The settings field the refusal marks: 7 the timebase, 1..6 the channel; 0 none (also for a
// computed probe 7..9, which has no field of its own).
int RefusedField(SettingsRefusal why, int channel);

// The message; empty for None (and, for the window, when the refusal marks no field).
std::string RefusalMessage(SettingsRefusal why, int channel, RefusalAudience audience);

}  // namespace cirvo
