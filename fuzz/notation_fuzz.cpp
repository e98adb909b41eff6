// libFuzzer target for the engineering-notation helpers (built by fuzz/CMakeLists.txt).
// Any text must read as a number that is not NaN; any double must format to a short text that
// reads back to the same value (four digits for FormatValue, fifteen or seven for NumberText).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_require.h"
#include "model/notation.h"

namespace {

bool Near(double a, double b, double relative) {
  return std::fabs(a - b) <= relative * std::fabs(b);
}

void CheckText(const std::string& text) {
  double lead = cirvo::LeadingNumber(text);
  Require(!std::isnan(lead));
  float value = cirvo::ParseValue(text);
  Require(!std::isnan(value));
  // Digits alone (no exponent, no point, no blanks) read as at least their first digit shows.
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    size_t first = text.find_first_not_of('0');
    if (first != std::string::npos) Require(lead >= 1);
  }

  std::string list = text;
  std::string item = cirvo::NextItem(list);
  Require(text.find(',') == std::string::npos ? item == text && list.empty()
                                              : item + "," + list == text);
  std::string cut = text;
  std::string after = cirvo::SplitAfter(cut, ",");
  Require(text.find(',') == std::string::npos ? after == "0" && cut == text
                                              : cut + "," + after == text);
}

void CheckNumber(double x) {
  std::string formatted = cirvo::FormatValue(x);
  Require(formatted.size() <= 9);
  if (std::isfinite(x) && formatted != "   0" && formatted != "*$!#%") {
    Require(std::fabs(x) >= 9.9e-13 && std::fabs(x) < 1.01e15);
    Require(Near(cirvo::ParseValue(formatted), x, 1e-3));
  }
  if (std::isfinite(x) && std::fabs(x) >= 1e-13 && std::fabs(x) < 1e12) {
    Require(formatted != "*$!#%");
    if (std::fabs(x) >= 1e-12) Require(formatted != "   0");
  }

  std::string text = cirvo::NumberText(x);
  Require(!text.empty() && (text[0] == ' ' || text[0] == '-'));
  Require((text[0] == '-') == std::signbit(x) || x == 0 || std::isnan(x));
  if (std::isfinite(x) && (x == 0 || (std::fabs(x) > 1e-300 && std::fabs(x) < 1e300)))
    Require(Near(cirvo::LeadingNumber(text), x, 1e-14));

  float single = static_cast<float>(x);
  if (std::isfinite(x) && std::fabs(x) < 3e38) {
    std::string short_text = cirvo::NumberText(single);
    if (single == 0 || std::fabs(single) > 1e-37)
      Require(Near(cirvo::LeadingNumber(short_text), single, 1e-6));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckText(std::string(reinterpret_cast<const char*>(data), size));
  if (size >= sizeof(double)) {
    double x;
    std::memcpy(&x, data, sizeof x);
    CheckNumber(x);
  }
  return 0;
}
