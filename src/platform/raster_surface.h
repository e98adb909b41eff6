// A Surface drawn in software: lines, boxes, circles, points and pictures on a pixel raster with
// the real draw modes and raster operations, so Point() reads pixels back and drawing twice in
// NotXorPen/XorPen mode restores the picture. No windowing system is needed: the command line
// tool draws on it where it needs no picture file, and keeps what was printed on it (a spectrum
// table, report lines) to write out as text.
//
// Fixed metrics, whatever font is set: TextWidth = CharWidth (105 twips) per character,
// TextHeight = LineHeight (195 twips) per line of text. Text is kept, not rasterised
// (platform/font_raster_surface.h draws it).
//
// Rasterisation rules (the same for every operation, so an operation drawn twice in an XOR
// mode touches exactly the same pixels):
// - twips map to pixels by floor(x / TwipsPerPixel); the raster is
//   ceil(ScaleWidth / TwipsPerPixelX) x ceil(ScaleHeight / TwipsPerPixelY) pixels;
// - a line covers the pixels from its first point up to but not including its last point (so
//   connected segments do not cancel at their joints); a line of zero length sets one pixel;
//   Dash draws 6 pixels and skips 3, Dot draws 1 and skips 2;
// - Box and FilledBox include both corners; Circle is the midpoint circle of radius
//   radius / TwipsPerPixelX, filled with FillColour first when Fill is Solid;
// - DrawWidth > 1 widens lines and points to a square brush of that many pixels;
// - each pixel is changed at most once per operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace cirvo {

class RasterSurface : public Surface {
 public:
  // One Print call: where it started and whether it ended its line.
  struct PrintedPiece {
    double X = 0, Y = 0;
    std::string Text;
    bool Newline = false;
  };

  explicit RasterSurface(double widthTwips = 12000, double heightTwips = 9000,
                         double twipsPerPixel = 15);

  double ScaleWidth() const override { return WidthTwips; }
  double ScaleHeight() const override { return HeightTwips; }
  double TwipsPerPixelX() const override { return TwipsPerPixel; }
  double TwipsPerPixelY() const override { return TwipsPerPixel; }

  void Cls() override;
  void Line(double x1, double y1, double x2, double y2, uint32_t colour = kUseForeColour) override;
  void Box(double x1, double y1, double x2, double y2, uint32_t colour = kUseForeColour) override;
  void FilledBox(double x1, double y1, double x2, double y2,
                 uint32_t colour = kUseForeColour) override;
  void Circle(double x, double y, double radius, uint32_t colour = kUseForeColour) override;
  void PSet(double x, double y, uint32_t colour = kUseForeColour) override;
  uint32_t Point(double x, double y) const override;
  void Print(const std::string& text, bool newline = false) override;
  double TextWidth(const std::string& text) const override;
  double TextHeight(const std::string& text) const override;
  void SetFont(const std::string& name, double points, bool bold) override;
  void PaintPicture(const Bitmap& picture, double x, double y,
                    RasterOp op = RasterOp::Copy) override;
  Bitmap Snapshot() const override { return Raster; }
  void NewPage() override;

  // Changes the size (clears the raster to BackColour and forgets the printed texts).
  void Resize(double widthTwips, double heightTwips, double twipsPerPixel = 15);

  // Everything printed, in order, with "\n" where a Print ended its line.
  std::string PrintedText() const;
  // The printed lines (split at the newlines of PrintedText; a last unfinished line included).
  std::vector<std::string> PrintedLines() const;
  // Number of raster pixels that are not BackColour.
  int InkPixels() const;

  std::vector<PrintedPiece> Printed;
  Bitmap Raster;
  double CharWidth = 105;
  double LineHeight = 195;
  std::string FontName = "MS Sans Serif";
  double FontPoints = 8;
  bool FontBold = false;

 protected:
  // The colour a call draws with (the fore colour when it names none).
  uint32_t Resolve(uint32_t colour) const { return colour == kUseForeColour ? ForeColour : colour; }
  // A line between two pixels by the rules above, in the present draw mode.
  void DrawPixelLine(int x1, int y1, int x2, int y2, uint32_t pen);

 private:
  using PixelSet = std::vector<size_t>;  // raster indices touched by one operation
  int PixelX(double x) const;
  int PixelY(double y) const;
  void Plot(PixelSet& mask, int x, int y, int width) const;
  void LinePixels(PixelSet& mask, int x1, int y1, int x2, int y2) const;
  void CirclePixels(PixelSet& mask, int cx, int cy, int r, bool filled) const;
  void ApplyMask(PixelSet& mask, uint32_t pen, DrawMode mode);

  double WidthTwips;
  double HeightTwips;
  double TwipsPerPixel;
};

}  // namespace cirvo
