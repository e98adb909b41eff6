// The frequency window's curves as CSV: the columns of cirvo-cli freq --csv and of the window's
// "Export Curves...".
#pragma once

#include <string>

#include "freq/freq_state.h"
#include "model/model.h"

namespace cirvo {

// A header "f,V1_dB,V1_deg,..." and one row per swept point: the frequency in Hz, then each
// output's gain in dB and phase in degrees (after the reference probe), each as %.9g.
std::string FrequencyCurvesCsv(const Model& m, const FreqState& f);

}  // namespace cirvo
