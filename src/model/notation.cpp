/*
 * Converts between circuit texts and numbers, and derives names, units and colours for display.
 * Reading goes from ParseValue or EngineeringValue through SplitEngineering, which finds the
 * multiplier letter, to LeadingNumber, which reads the digits. Writing goes from EngineeringText
 * through FormatValue and NumberText to ShortestText and Layout. Both directions depend on the
 * order of kAlphabet. NextItem and SplitAfter shorten the text handed to them, so the order of
 * calls decides what each one returns.
 */
#include "model/notation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace cirvo {
namespace {

// The position carries the meaning: index i stands for 10^(3i - 12), so p at 0 is 10^-12, the
// blank at 4 is 1 and T at 8 is 10^12. From index 9 on come the characters that may belong to the
// number itself.
constexpr const char* kAlphabet = "pnum kMGT0123456789eE+-.";

bool IsSkippedBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Lays out a number given its significant digits (no leading zeros) and its decimal exponent
// (value = 0.d1d2d3... * 10^(exp10+1), i.e. exp10 is the exponent of the first digit).
std::string Layout(bool negative, std::string digits, int exp10, int sciFrom) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : " ";
  // 0.00001 is still written out, while 0.000001 becomes 1E-06. The upper limit comes from the
  // caller: doubles change to exponents at 10^15, singles at 10^7.
  if (exp10 < -5 || exp10 >= sciFrom) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    out += buf;
    return out;
  }
  if (exp10 < 0) {
    // No zero stands before the point: digit 5 with exponent -2 gives .05.
    out += "." + std::string(size_t(-exp10 - 1), '0') + digits;
  } else if (size_t(exp10) + 1 >= digits.size()) {
    out += digits + std::string(size_t(exp10) + 1 - digits.size(), '0');
  } else {
    out += digits.substr(0, size_t(exp10) + 1) + "." + digits.substr(size_t(exp10) + 1);
  }
  return out;
}

template <typename T>
std::string ShortestText(T x, int maxDigits, int sciFrom) {
  if (std::isnan(x)) return " NaN";
  if (std::isinf(x)) return x < 0 ? "-Inf" : " Inf";
  if (x == 0) return " 0";
  bool negative = x < 0;
  double ax = std::fabs(double(x));
  char buf[64];
  // Tries one digit more each time until the text reads back as the same value. At maxDigits the
  // text is accepted even if it does not: 0.1 + 0.2 never matches within 15 digits, and its
  // trailing zeros are then dropped by Layout, giving .3.
  for (int p = 1; p <= maxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, ax);
    T back = static_cast<T>(std::strtod(buf, nullptr));
    if (back == static_cast<T>(std::fabs(x)) || p == maxDigits) break;
  }
  // buf is "d.ddde+XX"
  std::string s(buf);
  size_t ePos = s.find('e');
  std::string mantissa = s.substr(0, ePos);
  int exp10 = std::atoi(s.c_str() + ePos + 1);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  return Layout(negative, digits, exp10, sciFrom);
}

// For a number text that does not fit a double: true when it is too large, false when too
// small. The decimal exponent of its first non-zero digit decides, so that a long run of
// digits without an exponent counts as large too.
bool BeyondDoubleRange(const std::string& clean) {
  size_t e = clean.find('e');
  std::string mantissa = clean.substr(0, e);
  long long exponent = 0;
  if (e != std::string::npos) {
    size_t j = e + 1;
    bool negative = j < clean.size() && clean[j] == '-';
    if (j < clean.size() && (clean[j] == '-' || clean[j] == '+')) ++j;
    // The cap keeps a very long exponent from overflowing the integer.
    for (; j < clean.size(); ++j)
      exponent = std::min(exponent * 10 + (clean[j] - '0'), 1000000000LL);
    if (negative) exponent = -exponent;
  }
  size_t point = mantissa.find('.');
  if (point == std::string::npos) point = mantissa.size();
  size_t first = mantissa.find_first_of("123456789");
  if (first == std::string::npos) return false;
  // The power of ten of the first non-zero digit: 2 for 123, -3 for 0.001.
  long long lead = first < point ? static_cast<long long>(point - first) - 1
                                 : -static_cast<long long>(first - point);
  return lead + exponent > 0;
}

}  // namespace

// Reads the number at the start of text and ignores what follows it; without any digit the result
// is 0. Blanks are skipped even between digits, so "1 000" reads as 1000. After &H or &O the
// digits are hexadecimal or octal, so "&H1F" gives 31.
double LeadingNumber(const std::string& text) {
  size_t i = 0, n = text.size();
  auto skip = [&] {
    while (i < n && IsSkippedBlank(text[i])) ++i;
  };
  skip();
  if (i + 1 < n && text[i] == '&') {
    char base = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    if (base == 'H' || base == 'O') {
      int radix = base == 'H' ? 16 : 8;
      i += 2;
      double value = 0;
      for (; i < n; ++i) {
        char c = text[i];
        if (IsSkippedBlank(c)) continue;
        int d = -1;
        if (c >= '0' && c <= '9')
          d = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
          d = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
          d = c - 'A' + 10;
        if (d < 0 || d >= radix) break;
        value = value * radix + d;
      }
      return value;
    }
  }
  std::string clean;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    // A plus sign is dropped because from_chars does not accept one in front of a number.
    if (text[i] == '-') clean += '-';
    ++i;
  }
  bool point = false, anyDigit = false;
  for (; i < n; ++i) {
    char c = text[i];
    if (IsSkippedBlank(c)) continue;
    if (c >= '0' && c <= '9') {
      clean += c;
      anyDigit = true;
    } else if (c == '.' && !point) {
      clean += c;
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;
  // Optional exponent: letter, optional sign, digits.
  skip();
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string expo = "e";
    while (j < n && IsSkippedBlank(text[j])) ++j;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      expo += text[j];
      ++j;
    }
    bool expDigit = false;
    for (; j < n; ++j) {
      char c = text[j];
      if (IsSkippedBlank(c)) continue;
      if (c < '0' || c > '9') break;
      expo += c;
      expDigit = true;
    }
    // The exponent counts only when it has a digit, so "5e" reads as 5.
    if (expDigit) clean += expo;
  }
  double value = 0;
  const char* first = clean.data();
  const char* last = clean.data() + clean.size();
  auto result = std::from_chars(first, last, value);
  // from_chars leaves value untouched when the number is out of range, so the result has to be
  // chosen here.
  if (result.ec == std::errc::result_out_of_range) {
    // Too large reads as infinity, too small as zero, as a plain conversion would give.
    bool negative = clean[0] == '-';
    value = BeyondDoubleRange(clean) ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) value = -value;
  }
  return value;
}

std::string NumberText(double x) {
  return ShortestText<double>(x, 15, 15);
}
std::string NumberText(float x) {
  return ShortestText<float>(x, 7, 7);
}

namespace {

// The number part of an engineering-notation text (the scanned characters, the stopping
// character among them, and one more, as LeadingNumber reads them) and the power of ten of its
// multiplier letter (0 when there is none).
double SplitEngineering(const std::string& text, int& power) {
  // The added apostrophe is not in kAlphabet and so ends the scan with q = 0. Without it "47"
  // would end on the q of its last digit, which would be taken for a multiplier.
  std::string copy = text + "'";
  int q = 5;
  size_t i = 0;  // characters scanned so far
  while (i < copy.size() && (q == 5 || q > 9)) {
    const char* hit = std::strchr(kAlphabet, copy[i]);
    // strchr also finds the terminating zero, so a zero character in the text must be excluded
    // separately.
    q = (hit && copy[i] != '\0') ? int(hit - kAlphabet) + 1 : 0;
    ++i;
  }
  // For "4.7k" the scan stops at k with q = 6, which gives power 3.
  power = (q != 0 && q != 5) ? 3 * q - 15 : 0;
  return LeadingNumber(copy.substr(0, i + 1));
}

}  // namespace

// Rounds to single precision before and again after applying the multiplier; EngineeringValue
// keeps double precision throughout.
float ParseValue(const std::string& text) {
  int power = 0;
  float value = ToSingle(SplitEngineering(text, power));
  if (power != 0) value = ToSingle(double(value) * std::pow(10.0, power));
  return value;
}

double EngineeringValue(const std::string& text) {
  int power = 0;
  const double value = SplitEngineering(text, power);
  return power != 0 ? value * std::pow(10.0, power) : value;
}

// Double to single precision; values beyond the single range become infinities (a plain cast
// of such a value is undefined).
float ToSingle(double x) {
  if (x > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (x < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(x);
}

int16_t RoundToInt16(double x) {
  double r = RoundHalfEven(x);
  // The negated comparison catches NaN, which must not reach the cast.
  if (!(r >= -32768.0)) return -32768;  // also NaN
  if (r > 32767.0) return 32767;
  return static_cast<int16_t>(r);
}

std::string FormatValue(double x) {
  if (x == 0) return "   0";
  double ax = std::fabs(x);
  // The exponent is shifted by 15 to stay positive for the index into kAlphabet. The extra 0.001
  // makes up for a quotient just below a whole number, as for 1000; it also makes 999 print as
  // .999 k.
  double le = std::floor(std::log(ax) / std::log(10.0) + 15.001);
  // Values below about 10^-12 print as zero, and so does NaN.
  if (!(le >= 3)) return "   0";
  if (le > 29) return "*$!#%";
  int e = static_cast<int>(le);
  // Keeps about four significant digits. For 47000, e is 19 and c is 4700; the letter index 19 / 3
  // - 1 = 5 gives k, and d = 100 brings c back to 47.
  int16_t c = static_cast<int16_t>(RoundHalfEven(x / std::pow(10.0, e - 18)));
  char letter = kAlphabet[e / 3 - 1];
  std::string suffix = letter == ' ' ? std::string(" ") : std::string(" ") + letter;
  double d = std::pow(10.0, ((50 - e) % 3) + 1);
  return NumberText(double(c) / d) + suffix;
}

// Cuts the first item off list. The last item leaves list empty, so "a" and "a," look the same
// afterwards.
std::string NextItem(std::string& list) {
  size_t comma = list.find(',');
  if (comma == std::string::npos) {
    std::string all = list;
    list.clear();
    return all;
  }
  std::string item = list.substr(0, comma);
  list.erase(0, comma + 1);
  return item;
}

std::string SplitAfter(std::string& text, const std::string& sep) {
  // An empty separator would match at position 0 and wipe the text, so it counts as not found.
  size_t at = sep.empty() ? std::string::npos : text.find(sep);
  if (at == std::string::npos) return "0";
  std::string after = at + 1 < text.size() ? text.substr(at + 1) : std::string();
  text.erase(at);
  return after;
}

std::string CircuitFolder(const Model& m) {
  const std::string& path = m.CircuitPath;
  if (path.size() < 3) return m.ProgramFolder;
  // The folder is returned without its closing slash. A slash at the very first position is not
  // examined, so "/a.ckt" gives an empty folder.
  for (size_t i = path.size(); i >= 2; --i) {
    if (path[i - 1] == '/') return path.substr(0, i - 1);
  }
  return "";
}

std::string CircuitTitle(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return "";
  std::string name = std::filesystem::path(path).filename().string();
  // UpperCase keeps the length, so a position found in its result is valid in name too.
  size_t at = UpperCase(name).find(".CKT");
  if (at != std::string::npos) name.erase(at);
  return name;
}

FileDialogRequest ExportFileRequest(const Model& m, const std::string& title,
                                    const std::string& fallbackName, const std::string& ext,
                                    const std::string& filter) {
  FileDialogRequest request;
  request.Save = true;
  request.Title = title;
  request.StartFolder = CircuitFolder(m);
  const std::string name = CircuitTitle(m.CircuitPath);
  request.FileName = (name.empty() ? fallbackName : name) + "." + ext;
  request.Filter = filter;
  request.DefaultExt = ext;
  return request;
}

std::string ProbeUnit(const Model& m, int probe) {
  if (IsVoltageProbe(m, probe)) return "V ";
  return "A ";
}

void SwapInt(int16_t& a, int16_t& b) {
  std::swap(a, b);
}

void SetTraceColours(Model& m) {
  // With red in the lowest byte, entries 2 to 6 are blue, magenta, red, green and teal.
  m.TraceColour = {0x000000, 0x000000, 0xFF0000, 0xFF00FF, 0x0000FF,
                   0x008000, 0x808000, 0x000000, 0x000000, 0x000000};
}

std::string UpperCase(const std::string& text) {
  std::string out = text;
  // toupper is undefined for negative values, hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string UpperFirst(const std::string& text, size_t n) {
  return UpperCase(text.substr(0, n));
}

std::string EngineeringText(double value, const std::string& unit) {
  std::string text = FormatValue(value);
  const size_t first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
  if (text.empty()) text = "0";
  // FormatValue ends in a blank or a multiplier letter, except for zero.
  const char last = text.back();
  // Zero comes without a suffix and gets its blank here: 0 becomes "0 Hz", while 1000 already ends
  // in k and becomes "1 kHz".
  if (last >= '0' && last <= '9') text += ' ';
  return text + unit;
}

}  // namespace cirvo
