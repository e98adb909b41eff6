/*
 * Draws text and lines into the pixel raster of the base class. Positions come in twips, glyph
 * metrics in 1/64 pixel, and the raster takes whole pixels, so most steps here convert between
 * them. SetFont chooses the face and LineHeight that the text methods rely on. Print splits a text
 * into lines, draws each with DrawLine and moves on by LineAdvance; both walk the line through
 * GlyphAt, which keeps drawn and measured widths equal.
 */
#include "platform/font_raster_surface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/clip_segment.h"

namespace cirvo {

namespace {

// Lines are cut this many pixels outside the picture, where nothing of them shows (as the
// window's surface does).
constexpr double kLineMargin = 1024;

// The lines of a text, without carriage returns.
std::vector<std::u32string> SplitLines(const std::string& text) {
  // Starts with one line, so "" gives one empty line and "a\n" gives two, the same count as in
  // TextHeight.
  std::vector<std::u32string> lines(1);
  for (char32_t c : DecodeText(text)) {
    if (c == U'\n') {
      lines.emplace_back();
    } else if (c != U'\r') {
      lines.back() += c;
    }
  }
  return lines;
}

// The glyph at text[i] and how many code points it covers.
const RasterGlyph* GlyphAt(const RasterFont& f, const std::u32string& text, size_t i,
                           size_t& used) {
  for (int l = 0; l < f.LigatureCount; ++l) {
    const RasterLigature& lig = f.Ligatures[l];
    size_t n = 0;
    while (n < 3 && lig.Sequence[n] != 0 && i + n < text.size() && text[i + n] == lig.Sequence[n])
      ++n;
    // The whole sequence must match: a three-letter ligature with only two letters found is
    // refused. The first match in table order wins, not the longest.
    if (n >= 2 && (n == 3 || lig.Sequence[n] == 0)) {
      if (const RasterGlyph* g = f.Find(lig.Glyph)) {
        used = n;
        return g;
      }
    }
  }
  // Set even if no glyph is found, so the callers' loops still move on.
  used = 1;
  if (const RasterGlyph* g = f.Find(text[i])) return g;
  return f.Find(0xFFFD);  // a letter the face lacks
}

}  // namespace

FontRasterSurface::FontRasterSurface(double widthTwips, double heightTwips, double twipsPerPixel)
    : RasterSurface(widthTwips, heightTwips, twipsPerPixel), face_(&RasterSansFont()) {
  FontRasterSurface::SetFont(FontName, FontPoints, FontBold);
}

void FontRasterSurface::SetFont(const std::string& name, double points, bool bold) {
  RasterSurface::SetFont(name, points, bold);
  face_ = &RasterFontFor(name);
  // For example, 832 units are 13 pixels, or 195 twips at 15 twips per pixel.
  LineHeight = (face_->Ascent + face_->Descent) / 64.0 * TwipsPerPixelY();
}

int FontRasterSurface::LineAdvance(const std::u32string& line) const {
  int pen = 0;
  for (size_t i = 0; i < line.size();) {
    size_t used = 1;
    const RasterGlyph* g = GlyphAt(*face_, line, i, used);
    if (g) pen += g->Advance;
    i += used;
    // After a ligature, line[i - 1] is its last letter, so that letter sets the kerning. DrawLine
    // has to apply the same rule.
    if (i < line.size()) pen += face_->Kerning(line[i - 1], line[i]);
  }
  return pen;
}

void FontRasterSurface::DrawLine(const std::u32string& line, int x, int baseline) {
  const uint32_t pen = ForeColour & 0xFFFFFF;
  int advance = 0;
  for (size_t i = 0; i < line.size();) {
    size_t used = 1;
    const RasterGlyph* g = GlyphAt(*face_, line, i, used);
    if (g) {
      // The sum stays in 1/64 pixel and is cut only here, so fractions are not lost: two advances
      // of 100 put the third glyph at pixel 3, not 2.
      const int left = x + (advance >> 6) + g->Left, top = baseline - g->Top;
      for (int r = 0; r < g->Height; ++r) {
        const int py = top + r;
        if (py < 0 || py >= Raster.Height) continue;
        for (int c = 0; c < g->Width; ++c) {
          const int px = left + c;
          // Rows follow each other without padding, highest bit first: bit 10 is mask 0x20 of byte
          // 1.
          const uint32_t bit = g->Bits + uint32_t(r) * g->Width + c;
          if (px >= 0 && px < Raster.Width && (face_->Bits[bit >> 3] & (0x80 >> (bit & 7))))
            Raster.At(px, py) = pen;
        }
      }
      advance += g->Advance;
    }
    i += used;
    if (i < line.size()) advance += face_->Kerning(line[i - 1], line[i]);
  }
}

void FontRasterSurface::Print(const std::string& text, bool newline) {
  Printed.push_back({CurrentX, CurrentY, text, newline});
  const std::vector<std::u32string> lines = SplitLines(text);
  const int ascent = static_cast<int>(std::lround(face_->Ascent / 64.0));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      // Later lines start at the left edge, not below the start of the first.
      CurrentX = 0;
      CurrentY += LineHeight;
    }
    if (!lines[i].empty()) {
      // A text far off the picture is not drawn (nor does the pixel position overflow).
      const double px = std::floor(CurrentX / TwipsPerPixelX() + 1e-9);
      // The small addition keeps a quotient just under a whole number, such as 2.9999999999, on
      // pixel 3.
      const double py = std::floor(CurrentY / TwipsPerPixelY() + 1e-9);
      if (px > -30000 && px < 30000 && py > -30000 && py < 30000)
        DrawLine(lines[i], static_cast<int>(px), static_cast<int>(py) + ascent);
    }
    // Moves on even when the line was not drawn, so the text after it keeps its place.
    CurrentX += LineAdvance(lines[i]) / 64.0 * TwipsPerPixelX();
  }
  if (newline) {
    CurrentX = 0;
    CurrentY += LineHeight;
  }
}

double FontRasterSurface::TextWidth(const std::string& text) const {
  int widest = 0;
  for (const std::u32string& line : SplitLines(text)) widest = std::max(widest, LineAdvance(line));
  return widest / 64.0 * TwipsPerPixelX();
}

double FontRasterSurface::TextHeight(const std::string& text) const {
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
  return LineHeight * static_cast<double>(lines);
}

void FontRasterSurface::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
  // The position moves to the end point even if nothing of the line is drawn.
  CurrentX = x2;
  CurrentY = y2;
  double u1 = x1 / TwipsPerPixelX(), v1 = y1 / TwipsPerPixelY();
  double u2 = x2 / TwipsPerPixelX(), v2 = y2 / TwipsPerPixelY();
  // Grows with the pen width, so the cut end of a thick line stays out of sight.
  const double margin = kLineMargin + DrawWidth;
  if (!ClipSegment(u1, v1, u2, v2, -margin, -margin, Raster.Width + margin, Raster.Height + margin))
    return;
  DrawPixelLine(static_cast<int>(std::floor(u1 + 1e-9)), static_cast<int>(std::floor(v1 + 1e-9)),
                static_cast<int>(std::floor(u2 + 1e-9)), static_cast<int>(std::floor(v2 + 1e-9)),
                Resolve(colour));
}

}  // namespace cirvo
