// Numbers as the CSV exports write them: nine significant digits, exactly as printf's "%.9g" in
// the C locale ("0.000123456789", "1e-05", "-0", "inf"), but through std::to_chars, which
// formats the same text several times faster and never looks at the locale.
#pragma once

#include <charconv>
#include <cstddef>

namespace cirvo {

// Room one number can take: "-1.23456789e-308" is 16 characters.
constexpr std::size_t kCsvNumberMax = 24;

// Writes x at p, which has room for kCsvNumberMax characters; returns the end of the text.
inline char* WriteCsvNumber(char* p, double x) {
  return std::to_chars(p, p + kCsvNumberMax, x, std::chars_format::general, 9).ptr;
}

}  // namespace cirvo
