// Writes an exported text (traces, curves) to the file the user chose. One function, so that
// every export goes the same way as the program's other writers.
#pragma once

#include <string>

namespace cirvo {

// Replaces the file at path with data. False with a message "<path>: <reason>" on failure; a
// path that exists and is not a regular file is refused before anything is written.
bool WriteExportFile(const std::string& path, const std::string& data, std::string& error);

}  // namespace cirvo
