/*
 * Pins down how text becomes numbers and numbers become text, mostly as tables of input and exact
 * result. LeadingNumber reads the longest numeric start of a text, ParseValue adds the multiplier
 * letter and single precision, and FormatValue and NumberText go the other way. The rest covers
 * cutting lists at commas, circuit paths, probe units and trace colours, and rounding half to
 * even, which is compared with the C library in all four rounding modes.
 */
#include "model/notation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <vector>

namespace cirvo {
namespace {

struct ParseCase {
  const char* text;
  float value;
};

// The first letter after the number decides, and its case matters: "1M" is 1e6, while "1meg" is
// 0.001 and "1K" has no multiplier. What follows the letter is ignored, so "4k7" is 4000 and not
// 4700, but blanks inside the digits are skipped, so "1 5k" is 15000.
TEST(ParseValue, EngineeringNotation) {
  const ParseCase cases[] = {
      {"10uF", 1e-05f},    {"2mH", 0.002f},    {"1.125 kHz", 1125.0f}, {"1V,-3", 1.0f},
      {"4k7", 4000.0f},    {"1 M", 1e6f},      {"1K", 1.0f},           {"1k", 1000.0f},
      {"1meg", 0.001f},    {"-5m", -0.005f},   {"1e3k", 1e6f},         {"M", 0.0f},
      {"", 0.0f},          {"1m", 0.001f},     {"1M", 1e6f},           {"2.2 k", 2200.0f},
      {"1 5k", 15000.0f},  {"1d3", 1000.0f},   {"0.1", 0.1f},          {"100n", 1e-7f},
      {"47p", 47e-12f},    {"3G", 3e9f},       {"2T", 2e12f},          {"abc", 0.0f},
  };
  for (const auto& c : cases) {
    // Exact equality: the result must be the single-precision value, not merely close to it.
    EXPECT_EQ(ParseValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseValue, BeyondSingleRangeIsInfinite) {
  EXPECT_EQ(ParseValue("1e40"), std::numeric_limits<float>::infinity());
  // 1e36 still fits a float; it is the product with 1000 that overflows, so the range counts after
  // the multiplier as well.
  EXPECT_EQ(ParseValue("-1e36k"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(ParseValue("1e-50"), 0.0f);
}

TEST(ParseValue, RoundsThroughSinglePrecision) {
  EXPECT_EQ(ParseValue("0.1"), 0.1f);
  EXPECT_NE(double(ParseValue("0.1")), 0.1);
  // The product with the multiplier is rounded again: 10u is the float nearest 1e-5.
  EXPECT_EQ(ParseValue("10u"), static_cast<float>(double(10.0f) * 1e-6));
}

struct FormatCase {
  double value;
  const char* text;
};

// The first column is the sign's, a zero before the point is dropped, and the blank before the
// letter stays even without a letter. Numbers just under a power of 1000 already take the larger
// unit: 999.4 is .9994 k, cut to three decimals as .999 k. Too small a value shows as 0, too large
// a one as the row of signs.
TEST(FormatValue, FourDigitsAndLetter) {
  const FormatCase cases[] = {
      {1500, " 1.5 k"},      {15000, " 15 k"},     {150000, " 150 k"},  {1, " 1 "},
      {0.001, " 1 m"},       {1e-12, " 1 p"},      {1e14, " 100 T"},    {-0.0047, "-4.7 m"},
      {1234.5, " 1.234 k"},  {9980, " 9.98 k"},    {1e-13, "   0"},     {5e15, "*$!#%"},
      {0, "   0"},           {-1500, "-1.5 k"},    {999.96, " 1 k"},    {999.4, " .999 k"},
      {0.9985, " .998 "},    {4700, " 4.7 k"},     {1e-5, " 10 u"},     {2.2e-9, " 2.2 n"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatValue(c.value), c.text) << c.value;
}

struct NumberTextCase {
  double value;
  const char* text;
};

// Up to 15 digits are written out, so 123456789012345 stays plain and 1e15, with 16, takes an
// exponent. On the small side .00001 is still plain and 1e-6 is not.
TEST(NumberText, DoubleForms) {
  const NumberTextCase cases[] = {
      {0, " 0"},          {0.5, " .5"},       {-0.5, "-.5"},           {1e-6, " 1E-06"},
      {1.5e15, " 1.5E+15"}, {1e-5, " .00001"}, {27, " 27"},            {-17, "-17"},
      {0.1, " .1"},       {123456789012345.0, " 123456789012345"},     {1e15, " 1E+15"},
      {1.0 / 3.0, " .333333333333333"},        {2.5e-7, " 2.5E-07"},   {1234.5, " 1234.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// The argument's type picks the seven-digit form; 0.1f widened to double would print as
// .100000001490116.
TEST(NumberText, SingleForms) {
  EXPECT_EQ(NumberText(0.1f), " .1");
  EXPECT_EQ(NumberText(1e7f), " 1E+07");
  EXPECT_EQ(NumberText(1234567.0f), " 1234567");
  EXPECT_EQ(NumberText(1.0f / 3.0f), " .3333333");
  EXPECT_EQ(NumberText(-2.5f), "-2.5");
}

struct LeadingCase {
  const char* text;
  double value;
};

// Blanks, tabs and line ends are skipped even between digits, so "\t4\n2" is 42. D serves as E, an
// exponent without digits is dropped, and text without a number gives 0, which a caller cannot
// tell from a written 0.
TEST(LeadingNumber, Prefixes) {
  const LeadingCase cases[] = {
      {"1 000", 1000},   {"  -12.5abc", -12.5}, {"1.5e3", 1500}, {"2D2", 200},
      {"3d-1", 0.3},     {"&HFF", 255},         {"&o17", 15},    {"", 0},
      {"abc", 0},        {"1.2.3", 1.2},        {"+7", 7},       {"\t4\n2", 42},
      {"5e", 5},         {"1E+", 1},            {".5", 0.5},     {"-", 0},
      {"12, -18", 12},   {"1e400", HUGE_VAL},   {"1e-400", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

// Each call cuts the item and its comma off the list it is given, and keeps the item's leading
// blank. An empty item does not mean the end, as ",x" shows: a loop has to test the list, not the
// item.
TEST(ListHelpers, NextItemWalksTheList) {
  std::string list = "12, -18, 45, -78 us";
  EXPECT_EQ(NextItem(list), "12");
  EXPECT_EQ(NextItem(list), " -18");
  EXPECT_EQ(NextItem(list), " 45");
  EXPECT_EQ(NextItem(list), " -78 us");
  EXPECT_EQ(list, "");
  std::string single = "abc";
  EXPECT_EQ(NextItem(single), "abc");
  EXPECT_EQ(single, "");
  std::string leading = ",x";
  EXPECT_EQ(NextItem(leading), "");
  EXPECT_EQ(leading, "x");
}

// Without a separator the result is "0" and the text stays whole; with nothing after the separator
// it is empty.
TEST(ListHelpers, SplitAfter) {
  std::string t = "1k,5V";
  EXPECT_EQ(SplitAfter(t, ","), "5V");
  EXPECT_EQ(t, "1k");
  std::string none = "10u";
  EXPECT_EQ(SplitAfter(none, ","), "0");
  EXPECT_EQ(none, "10u");
  std::string trailing = "10u,";
  EXPECT_EQ(SplitAfter(trailing, ","), "");
  EXPECT_EQ(trailing, "10u");
}

// The slash is not kept, so "/a.ckt" and "a.ckt" both give an empty folder; only "ab" falls back
// to the program's folder.
TEST(PathHelpers, CircuitFolder) {
  Model m;
  m.ProgramFolder = "/opt/cirvo";
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {{"ab", "/opt/cirvo"}, {"/work/a.ckt", "/work"}, {"/a.ckt", ""},
               {"a.ckt", ""},        {"/x/y/z.ckt", "/x/y"}};
  for (const auto& c : cases) {
    m.CircuitPath = c.path;
    EXPECT_EQ(CircuitFolder(m), c.folder) << c.path;
  }
}

TEST(PathHelpers, CircuitTitleOfExistingFileOnly) {
  auto dir = std::filesystem::temp_directory_path() / "cirvo_title_test";
  std::filesystem::create_directories(dir);
  auto file = dir / "Filter.ckt";
  // The temporary stream closes at the end of the statement, so the file exists before the title
  // is asked for.
  std::ofstream(file) << "x";
  EXPECT_EQ(CircuitTitle(file.string()), "Filter");
  auto upper = dir / "Amp.CKT";
  std::ofstream(upper) << "x";
  EXPECT_EQ(CircuitTitle(upper.string()), "Amp");
  EXPECT_EQ(CircuitTitle((dir / "missing.ckt").string()), "");
  EXPECT_EQ(CircuitTitle(""), "");
  std::filesystem::remove_all(dir);
}

TEST(ModelHelpers, ProbeUnitAndTraceColours) {
  Model m;
  m.ProbeKind[1] = 2;
  m.ProbeKind[2] = 3;
  EXPECT_EQ(ProbeUnit(m, 1), "V ");
  EXPECT_EQ(ProbeUnit(m, 2), "A ");
  // Probe 3 was given no kind: whatever is not 2 has the unit of a current.
  EXPECT_EQ(ProbeUnit(m, 3), "A ");
  SetTraceColours(m);
  EXPECT_EQ(m.TraceColour[0], 0u);
  EXPECT_EQ(m.TraceColour[1], 0x000000u);
  EXPECT_EQ(m.TraceColour[2], 0xFF0000u);
  EXPECT_EQ(m.TraceColour[3], 0xFF00FFu);
  EXPECT_EQ(m.TraceColour[4], 0x0000FFu);
  EXPECT_EQ(m.TraceColour[5], 0x008000u);
  EXPECT_EQ(m.TraceColour[6], 0x808000u);
  EXPECT_EQ(m.TraceColour[9], 0u);
}

// The 16-bit form holds large values at the limit instead of wrapping, and gives NaN the lowest
// value.
TEST(Rounding, HalfToEven) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundToInt16(40000), 32767);
  EXPECT_EQ(RoundToInt16(std::nan("")), -32768);
}

// The inline rounding against the library's, bit for bit: halves on both sides of 0, the signed
// zeros, the edges of 2^52 and 2^53, the smallest and largest numbers, infinities and NaN, and
// random numbers of every size.
TEST(Rounding, AsTheLibraryRoundsToTheBit) {
  // From here up doubles have no fraction, and just below they are 0.5 apart, so whole - 0.5 is
  // the last exact tie. 0.49999999999999994 is there because adding 0.5 to it already rounds to 1,
  // which would defeat a floor(x + 0.5).
  const double whole = 4503599627370496.0;  // 2^52
  std::vector<double> cases = {0.0,
                               -0.0,
                               0.5,
                               -0.5,
                               1.5,
                               -1.5,
                               2.5,
                               0.49999999999999994,
                               -0.49999999999999994,
                               whole - 0.5,
                               -(whole - 0.5),
                               whole - 1.5,
                               whole,
                               whole + 1,
                               2 * whole + 2,
                               std::nextafter(whole, 0.0),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
  std::mt19937_64 rng(36);
  for (int k = 0; k < 20000; ++k) {
    // A 53-bit integer converts exactly; the scale from 2^-100 to 2^19 then spreads the values
    // from tiny fractions to numbers that are whole anyway.
    double x = std::ldexp(double(rng() >> 11), int(rng() % 120) - 100);
    if (k % 3 == 0) x = std::floor(x) + 0.5;  // an exact half, where it is representable
    cases.push_back(rng() % 2 ? x : -x);
  }
  // In every rounding mode, as nearbyint follows the mode; the values pass through volatile so
  // that nothing is worked out before the mode is set.
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (double x : cases) {
      volatile double in = x;
      volatile double mine = RoundHalfEven(in);
      volatile double library = std::nearbyint(in);
      // The bits are compared because == holds 0.0 and -0.0 equal.
      if (std::bit_cast<uint64_t>(double(mine)) != std::bit_cast<uint64_t>(double(library))) {
        // FAIL returns from the test, and the mode belongs to the thread, so it would otherwise
        // stay set for the tests that follow.
        std::fesetround(FE_TONEAREST);
        FAIL() << std::hexfloat << x << " in rounding mode " << mode << ": " << double(mine)
               << " against " << double(library);
      }
    }
  }
  std::fesetround(FE_TONEAREST);
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
}

}  // namespace
}  // namespace cirvo
