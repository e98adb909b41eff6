// The software raster with real text: Print draws the glyphs of the compiled-in bitmap faces
// (platform/raster_font.h) and the text metrics are theirs, so a picture drawn here has the
// window's layout and lettering without a windowing system. cirvo-cli draws its PNG pictures on
// it. Drawing follows the window's picture where the base raster keeps a rule of its own:
// - text is laid on top in ForeColour whatever the draw mode, the baseline at the font's ascent
//   (rounded) below the text position, each glyph at the whole pixel its pen position falls in;
// - SetFont picks the face by name (Courier or a mono family: the fixed-pitch face, else the
//   sans face); the faces come in the one size each the plot pictures use;
// - a line is cut to the picture (with a margin) before it is rasterised, so its slope stays
//   whatever the distance of its ends, and a line with an end that is no finite number is left
//   out.
#pragma once

#include <string>

#include "platform/raster_font.h"
#include "platform/raster_surface.h"

namespace cirvo {

class FontRasterSurface : public RasterSurface {
 public:
  explicit FontRasterSurface(double widthTwips = 12000, double heightTwips = 9000,
                             double twipsPerPixel = 15);

  void Line(double x1, double y1, double x2, double y2, uint32_t colour = kUseForeColour) override;
  void Print(const std::string& text, bool newline = false) override;
  double TextWidth(const std::string& text) const override;
  double TextHeight(const std::string& text) const override;
  void SetFont(const std::string& name, double points, bool bold) override;

  const RasterFont& Face() const { return *face_; }

 private:
  // Advance of one line of text, 1/64 pixel.
  int LineAdvance(const std::u32string& line) const;
  void DrawLine(const std::u32string& line, int x, int baseline);

  const RasterFont* face_;
};

}  // namespace cirvo
