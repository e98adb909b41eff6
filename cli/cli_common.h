// What the commands of cirvo-cli share: starting like the program, loading, reporting.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace cirvo::cli {

// The program data folder of cirvo-cli: beside the binary (the build folder) or, installed,
// ../share/cirvo relative to it.
std::string ExecutableFolder();

// Prints the status of m for the file at path on stderr, as "cirvo-cli: FILE: message" (a read
// error's "FILE, line N: what" as "cirvo-cli: FILE: line N: what"), and returns 1.
int ReportStatus(const Model& m, const std::string& path);

// Gives m the start-up state of the program (defaults only: no settings store, no file-type
// registration) and loads the circuit file: "-" is standard input, and a pipe or a device is
// read to its end (within the 16 MB of a circuit file). Returns 0, or 1 with the message on
// stderr. text, when given, receives the file's text.
int LoadForCli(Model& m, const std::string& path, std::string* text = nullptr);

// Parses "SLOT=TEXT" (slot 0..30). False when it is not of that form.
bool ParseSet(const std::string& arg, int& slot, std::string& text);

// Parses the number of --passes (1..100000). False when it is not such a whole number.
bool ParsePasses(const std::string& arg, int& passes);

// LoadForCli, then the "SLOT=TEXT" sweep settings, then the analysis chain.
// Returns 0, or 1 with the message on stderr.
int LoadAndAnalyse(Model& m, const std::string& path, const std::vector<std::string>& sets);

}  // namespace cirvo::cli
