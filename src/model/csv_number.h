// Numbers as the CSV exports write them: nine significant digits, exactly as printf's "%.9g" in
// the C locale ("0.000123456789", "1e-05", "-0", "inf"), but without printf, which took most of
// a headless sweep's time, and without looking at the locale.
#pragma once

#include <cstddef>

namespace cirvo {

// Room one number can take: "-1.23456789e-308" is 16 characters.
constexpr std::size_t kCsvNumberMax = 24;

// Writes x at p, which has room for kCsvNumberMax characters; returns the end of the text.
char* WriteCsvNumber(char* p, double x);

}  // namespace cirvo
