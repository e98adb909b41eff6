// A Surface for tests: it records every call and also draws lines, boxes, circles, points and
// pictures on a pixel raster with the real draw modes and raster operations, so tests can read
// pixels back with Point() and see that drawing in NotXorPen/XorPen mode twice restores the
// picture. No windowing system is needed.
//
// Fixed metrics, whatever font is set: TextWidth = CharWidth (105 twips) per character,
// TextHeight = LineHeight (195 twips) per line of text. Text is recorded, not rasterised.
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

class RecordingSurface : public Surface {
 public:
  enum class OpKind {
    Cls,
    Line,
    Box,
    FilledBox,
    Circle,
    PSet,
    Print,
    SetFont,
    PaintPicture,
    NewPage
  };

  // One recorded call with the surface state at the time of the call.
  struct Op {
    OpKind Kind = OpKind::Cls;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // Circle: centre in X1/Y1, radius in X2
    uint32_t Colour = kBlack;               // the colour actually used (fore colour resolved)
    std::string Text;                       // Print: the text; SetFont: the font name
    bool Newline = false;                   // Print
    double Points = 0;                      // SetFont
    bool Bold = false;                      // SetFont
    DrawMode Mode = DrawMode::Copy;
    LineStyle Style = LineStyle::Solid;
    FillStyle Fill = FillStyle::Transparent;
    uint32_t FillColour = kBlack;
    int DrawWidth = 1;
    RasterOp Raster = RasterOp::Copy;         // PaintPicture
    int PictureWidth = 0, PictureHeight = 0;  // PaintPicture, in picture pixels
  };

  explicit RecordingSurface(double widthTwips = 12000, double heightTwips = 9000,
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

  // Changes the size (clears the raster to BackColour and forgets the recorded calls).
  void Resize(double widthTwips, double heightTwips, double twipsPerPixel = 15);
  // Forgets the recorded calls, keeps the picture.
  void ClearOps() { Ops.clear(); }

  // Inspection helpers.
  int Count(OpKind kind) const;
  std::vector<const Op*> OpsOf(OpKind kind) const;
  // Everything printed, in order, with "\n" where a Print ended its line.
  std::string PrintedText() const;
  // The printed lines (split at the newlines of PrintedText; a last unfinished line included).
  std::vector<std::string> PrintedLines() const;
  // Number of raster pixels that are not BackColour.
  int InkPixels() const;

  std::vector<Op> Ops;
  Bitmap Raster;
  double CharWidth = 105;
  double LineHeight = 195;
  std::string FontName = "MS Sans Serif";
  double FontPoints = 8;
  bool FontBold = false;

 private:
  using PixelSet = std::vector<size_t>;  // raster indices touched by one operation
  Op MakeOp(OpKind kind, uint32_t colour) const;
  uint32_t Resolve(uint32_t colour) const { return colour == kUseForeColour ? ForeColour : colour; }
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
