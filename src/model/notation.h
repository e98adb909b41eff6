// Engineering notation and the small text helpers shared by the whole program.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "model/model.h"
#include "platform/host.h"

namespace cirvo {

// The numeric prefix of a text: blanks, tabs and line feeds skipped anywhere, optional sign,
// digits with one ".", exponent E/e/D/d; "&H" and "&O" prefixes read hex and octal. 0 if none.
double LeadingNumber(const std::string& text);

// Shortest decimal text with at most 15 significant digits; non-negative numbers get a leading
// blank, "0." loses its 0 (" .5"), scientific form "1E-06" below 1e-5 and from 1e15.
std::string NumberText(double x);
// The same for a single-precision value: at most 7 digits, scientific from 1e7.
std::string NumberText(float x);

// Engineering-notation value ("10uF", "4k7", "1 M"), rounded to single precision.
float ParseValue(const std::string& text);

// The same reading at double precision, for settings kept as doubles until they are used: a
// plain number gives exactly LeadingNumber of it, a multiplier letter scales it.
double EngineeringValue(const std::string& text);

// Four significant digits and a multiplier letter: " 1.5 k", "-4.7 m", "   0", "*$!#%".
std::string FormatValue(double x);

// A number in the program's engineering notation without its leading blank, followed by the
// unit: "12.5 ms", "-1.414 V", "0 s".
std::string EngineeringText(double value, const std::string& unit);

// Removes and returns the text before the first ","; the list keeps the rest.
std::string NextItem(std::string& list);

// Returns the text after the first occurrence of sep (one character skipped) and cuts text to
// what stood before it; "0" and text unchanged when sep is absent.
std::string SplitAfter(std::string& text, const std::string& sep);

// Folder of the circuit file without a trailing separator.
std::string CircuitFolder(const Model& m);

// File name of an existing file without its ".ckt" extension; "" when the file does not exist.
std::string CircuitTitle(const std::string& path);

// The save dialog of a window's export: in the circuit's folder, named after the circuit
// (fallbackName for a circuit not saved yet) with extension ext ("csv", "png").
FileDialogRequest ExportFileRequest(const Model& m, const std::string& title,
                                    const std::string& fallbackName, const std::string& ext,
                                    const std::string& filter);

// "V " for a voltage probe, "A " otherwise.
std::string ProbeUnit(const Model& m, int probe);

void SwapInt(int16_t& a, int16_t& b);

void SetTraceColours(Model& m);

// Upper-case copy of the first n characters (ASCII).
std::string UpperFirst(const std::string& text, size_t n);
std::string UpperCase(const std::string& text);

// Double to single precision; beyond the single range gives an infinity.
float ToSingle(double x);

// A real number rounded to the nearest integer, an exact half to the even neighbour: what
// std::nearbyint gives, inline and without the library call, since the time sweep rounds trace
// positions at every stroke. Below 2^52 in size, adding 2^52 away from 0 leaves a whole number,
// rounded as the present rounding mode rounds (to the nearest, ties to even, unless the mode was
// changed, as nearbyint would); taking it off again is exact, and the sign is x's (-0.3 gives
// -0). From 2^52 on every double is whole already.
inline double RoundHalfEven(double x) {
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  if (!(std::fabs(x) < kWhole)) return x;        // whole, infinite or NaN
  const double r = x >= 0 ? (x + kWhole) - kWhole : (x - kWhole) + kWhole;
  return std::copysign(r, x);
}
// RoundHalfEven clamped into the 16-bit range (used where a number lands in a 16-bit field).
int16_t RoundToInt16(double x);

}  // namespace cirvo
