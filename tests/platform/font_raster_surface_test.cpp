// The software raster with lettering: text is drawn (in the fore colour, whatever the draw
// mode), the text position moves by the face's metrics, old Latin-1 text prints as its UTF-8
// form, and lines with far or undefined ends are cut as the window's surface cuts them.
#include "platform/font_raster_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cirvo {
namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

// The pixels of the colour.
int Count(const FontRasterSurface& s, uint32_t colour) {
  int n = 0;
  for (uint32_t p : s.Raster.Pixels) n += p == colour;
  return n;
}

TEST(DecodeText, Utf8OrElseLatin1) {
  const struct {
    std::string text;
    std::u32string want;
  } cases[] = {
      {"10 kHz", U"10 kHz"},
      {"\xC2\xB5s 1k\xCE\xA9", U"\u00B5s 1k\u03A9"},
      {"\xB5s", U"\u00B5s"},                    // an old file's micro sign
      {"\xC0\xB5", U"\u00C0\u00B5"},            // an overlong form is no UTF-8
      {"\xED\xA0\x80", U"\u00ED\u00A0\u0080"},  // nor a surrogate
      {"a\xC2", U"a\u00C2"},                    // nor a cut sequence
      {"\xEF\xBF\xBD\xFF", U"\uFFFD\uFFFD"},    // text that holds U+FFFD stays UTF-8
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeText(c.text), c.want) << c.text;
}

TEST(FontRasterSurface, TextIsDrawnInTheForeColourWhateverTheMode) {
  FontRasterSurface s(6000, 1500);
  s.SetFont("MS Sans Serif", 8.25, false);
  s.FilledBox(0, 0, 6000, 1500, kGreen);
  s.Mode = DrawMode::XorPen;
  s.ForeColour = kRed;
  s.CurrentX = 150;
  s.CurrentY = 150;
  s.Print("10kHz");
  const int ink = Count(s, kRed);
  EXPECT_GT(ink, 20);
  EXPECT_EQ(ink + Count(s, kGreen), s.Raster.Width * s.Raster.Height);
  // Ink only between the text position and where it moved to, within one line.
  for (int y = 0; y < s.Raster.Height; ++y)
    for (int x = 0; x < s.Raster.Width; ++x)
      if (s.Raster.At(x, y) == kRed) {
        EXPECT_GE(x, 10);
        EXPECT_LT(x, s.CurrentX / 15 + 1);
        EXPECT_GE(y, 10);
        EXPECT_LT(y, 10 + s.LineHeight / 15);
      }
  EXPECT_DOUBLE_EQ(s.CurrentX, 150 + s.TextWidth("10kHz"));
  ASSERT_EQ(s.Printed.size(), 1u);
  EXPECT_EQ(s.PrintedText(), "10kHz");
}

TEST(FontRasterSurface, MetricsAreTheFacesAndTheTextPositionFollows) {
  FontRasterSurface s(6000, 3000);
  s.SetFont("MS Sans Serif", 8.25, false);
  // Kerned: A and V move together.
  EXPECT_LT(s.TextWidth("AV"), s.TextWidth("A") + s.TextWidth("V"));
  EXPECT_DOUBLE_EQ(s.TextWidth("ab\r\nlonger\nc"), s.TextWidth("longer"));
  EXPECT_DOUBLE_EQ(s.TextHeight("a\nb\nc"), 3 * s.TextHeight("a"));
  EXPECT_DOUBLE_EQ(s.LineHeight, s.TextHeight("a"));
  s.Print("one\ntwo");
  EXPECT_DOUBLE_EQ(s.CurrentY, s.LineHeight);
  EXPECT_DOUBLE_EQ(s.CurrentX, s.TextWidth("two"));
  s.Print("", true);
  EXPECT_DOUBLE_EQ(s.CurrentX, 0);
  EXPECT_DOUBLE_EQ(s.CurrentY, 2 * s.LineHeight);

  // A Courier or mono family: the fixed-pitch face.
  s.SetFont("Courier New,Liberation Mono", 9, false);
  EXPECT_STREQ(s.Face().Family, RasterMonoFont().Family);
  EXPECT_DOUBLE_EQ(s.TextWidth("iiii"), s.TextWidth("WWWW"));
  s.SetFont("Nimbus Mono PS", 9, false);
  EXPECT_STREQ(s.Face().Family, RasterMonoFont().Family);
  s.SetFont("Arial", 9, false);
  EXPECT_STREQ(s.Face().Family, RasterSansFont().Family);
}

// Same pixels for two texts printed at the same place.
bool PrintsAlike(const std::string& a, const std::string& b) {
  FontRasterSurface x(3000, 600), y(3000, 600);
  x.Print(a);
  y.Print(b);
  return x.Raster.Pixels == y.Raster.Pixels && x.CurrentX == y.CurrentX;
}

TEST(FontRasterSurface, OldLatin1TextAndMissingLettersPrint) {
  EXPECT_TRUE(PrintsAlike("\xB5s", "\xC2\xB5s"));
  EXPECT_FALSE(PrintsAlike("\xB5s", "us"));
  // A letter the face lacks prints as the replacement sign, with its width.
  EXPECT_TRUE(PrintsAlike("\xE4\xB8\xAD", "\xEF\xBF\xBD"));
  FontRasterSurface s(3000, 600);
  s.Print("\xE4\xB8\xAD");
  EXPECT_GT(Count(s, kBlack), 10);
  // Letters printed as one glyph.
  EXPECT_FALSE(PrintsAlike("fi", "f"));
  EXPECT_DOUBLE_EQ(s.TextWidth("office"),
                   s.TextWidth("o") + s.TextWidth("ffi") + s.TextWidth("ce"));
}

TEST(FontRasterSurface, TextFarOffIsNotDrawn) {
  FontRasterSurface s(3000, 600);
  for (double far : {1e12, -1e12, std::numeric_limits<double>::quiet_NaN()}) {
    s.CurrentX = far;
    s.CurrentY = 150;
    s.Print("far");
    s.CurrentX = 150;
    s.CurrentY = far;
    s.Print("far");
  }
  EXPECT_EQ(Count(s, kBlack), 0);
}

TEST(FontRasterSurface, LinesKeepTheirSlopeHoweverFarTheirEnds) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  FontRasterSurface s(7500, 6000);  // 500 x 400 pixels
  // A diagonal from the corner to a point far beyond: the picture's part is the diagonal.
  s.Line(0, 0, 1.5e10, 1.5e10, kRed);
  int onDiagonal = 0;
  for (int y = 0; y < s.Raster.Height; ++y)
    for (int x = 0; x < s.Raster.Width; ++x)
      if (s.Raster.At(x, y) == kRed) {
        EXPECT_EQ(x, y);
        ++onDiagonal;
      }
  EXPECT_EQ(onDiagonal, 400);
  // An end that is no finite number leaves the line out, as in the window.
  FontRasterSurface t(7500, 6000);
  t.Line(60, 1500, 60, kInf, kRed);
  t.Line(std::numeric_limits<double>::quiet_NaN(), 0, 60, 60, kRed);
  EXPECT_EQ(Count(t, kRed), 0);
  EXPECT_EQ(t.CurrentX, 60);
  // Connected segments inside the picture are the base raster's.
  t.Line(150, 150, 3000, 1500, kRed);
  t.Line(3000, 1500, 4500, 150, kRed);
  RasterSurface base(7500, 6000);
  base.Line(150, 150, 3000, 1500, kRed);
  base.Line(3000, 1500, 4500, 150, kRed);
  EXPECT_EQ(t.Raster.Pixels, base.Raster.Pixels);
}

}  // namespace
}  // namespace cirvo
