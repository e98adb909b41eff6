// What the frequency commands of cirvo-cli share: loading and analysing a circuit file.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace cirvo::cli {

// Loads the circuit with the start-up defaults, applies the "SLOT=TEXT" sweep settings and runs
// the analysis chain. Returns 0, or 1 with the message on stderr.
int LoadAndAnalyse(Model& m, const std::string& path, const std::vector<std::string>& sets);

// Parses "SLOT=TEXT" (slot 0..30). False when it is not of that form.
bool ParseSet(const std::string& arg, int& slot, std::string& text);

}  // namespace cirvo::cli
