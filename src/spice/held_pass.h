// One run of the oscilloscope's sweep without a window, recording what the engine held over
// every calculation step: the inputs and the switches' on-set. The SPICE deck replays it.
#pragma once

#include <string>

#include "model/model.h"
#include "platform/host.h"
#include "spice/spice_deck.h"

namespace cirvo {

// Runs `passes` passes of "New Sweep" (with "Repeat" for more than one) on an analysed m, as
// the scope window with its settings would. False with the reason when the sweep stopped on a
// status code or refused a setting; m's status code is left as the sweep left it.
bool RecordHeldPass(Model& m, Host& host, int passes, HeldPass& pass, std::string& why);

}  // namespace cirvo
