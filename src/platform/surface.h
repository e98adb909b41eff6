// A drawing target in twips (1/1440 inch) from the top-left corner, y downwards.
// The screen views draw on a QImage through this interface, the printer is another Surface and
// tests use RecordingSurface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cirvo {

// Colours are 0x00BBGGRR values (red in the low byte).
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kUseForeColour = 0xFFFFFFFFu;  // "the surface's fore colour"

inline uint32_t Rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r & 255) | (static_cast<uint32_t>(g & 255) << 8) |
         (static_cast<uint32_t>(b & 255) << 16);
}

enum class DrawMode {
  Copy,       // the pen colour replaces the pixel
  NotXorPen,  // pixel := NOT (pixel XOR pen): drawing twice restores the picture
  XorPen,     // pixel := pixel XOR pen
  Invert,     // pixel := NOT pixel
  Blackness,  // every pixel drawn becomes black
};
enum class LineStyle { Solid, Dash, Dot };
enum class FillStyle { Solid, Transparent };
enum class RasterOp {
  Copy,          // source replaces destination
  SourceInvert,  // destination XOR source
  SourceAnd,     // destination AND source
  SourcePaint,   // destination OR source
  NotSourceCopy, // NOT source
};

// A picture: Width x Height pixels, row by row, each 0x00BBGGRR.
struct Bitmap {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  Bitmap() = default;
  Bitmap(int w, int h, uint32_t fill = kWhite) : Width(w), Height(h), Pixels(size_t(w) * h, fill) {}
  uint32_t At(int x, int y) const { return Pixels[size_t(y) * Width + x]; }
  uint32_t& At(int x, int y) { return Pixels[size_t(y) * Width + x]; }
};

class Surface {
 public:
  virtual ~Surface() = default;

  // Drawing area in twips and the twips per device pixel of this surface.
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  virtual double TwipsPerPixelX() const { return 15; }
  virtual double TwipsPerPixelY() const { return 15; }

  // Clears to BackColour and moves the text position to (0, 0).
  virtual void Cls() = 0;
  virtual void Line(double x1, double y1, double x2, double y2, uint32_t colour = kUseForeColour) = 0;
  virtual void Box(double x1, double y1, double x2, double y2, uint32_t colour = kUseForeColour) = 0;
  virtual void FilledBox(double x1, double y1, double x2, double y2,
                         uint32_t colour = kUseForeColour) = 0;
  // Outline in the line colour; filled with FillColour when Fill is Solid.
  virtual void Circle(double x, double y, double radius, uint32_t colour = kUseForeColour) = 0;
  virtual void PSet(double x, double y, uint32_t colour = kUseForeColour) = 0;
  // The colour of the pixel at (x, y); BackColour outside the picture.
  virtual uint32_t Point(double x, double y) const = 0;
  // Prints text at (CurrentX, CurrentY) in ForeColour. Afterwards CurrentX is just past the
  // text; with newline, CurrentX returns to 0 and CurrentY moves down one text line.
  virtual void Print(const std::string& text, bool newline = false) = 0;
  virtual double TextWidth(const std::string& text) const = 0;
  virtual double TextHeight(const std::string& text) const = 0;
  virtual void SetFont(const std::string& name, double points, bool bold) = 0;
  // Paints a picture with its top-left corner at (x, y), one picture pixel per device pixel.
  virtual void PaintPicture(const Bitmap& picture, double x, double y,
                            RasterOp op = RasterOp::Copy) = 0;
  // Paints a picture stretched to widthTwips x heightTwips (the printed reports). By default
  // the picture is resized to this surface's pixels (nearest pixel) and painted one to one.
  virtual void PaintPictureStretched(const Bitmap& picture, double x, double y, double widthTwips,
                                     double heightTwips, RasterOp op = RasterOp::Copy) {
    const int w = static_cast<int>(widthTwips / TwipsPerPixelX() + 0.5);
    const int h = static_cast<int>(heightTwips / TwipsPerPixelY() + 0.5);
    if (w <= 0 || h <= 0 || picture.Width <= 0 || picture.Height <= 0) return;
    if (picture.Pixels.size() < size_t(picture.Width) * size_t(picture.Height)) return;
    Bitmap out(w, h);
    for (int row = 0; row < h; ++row) {
      const int sy = static_cast<int>(int64_t(row) * picture.Height / h);
      for (int col = 0; col < w; ++col)
        out.At(col, row) = picture.At(static_cast<int>(int64_t(col) * picture.Width / w), sy);
    }
    PaintPicture(out, x, y, op);
  }
  // The drawing as a bitmap (for the clipboard and bitmap printing).
  virtual Bitmap Snapshot() const = 0;

  // Printer surfaces end the page here; screen surfaces ignore it.
  virtual void NewPage() {}

  double CurrentX = 0;
  double CurrentY = 0;
  DrawMode Mode = DrawMode::Copy;
  LineStyle Style = LineStyle::Solid;
  FillStyle Fill = FillStyle::Transparent;
  uint32_t FillColour = kBlack;
  uint32_t ForeColour = kBlack;
  uint32_t BackColour = kWhite;
  int DrawWidth = 1;  // pen width in device pixels
};

}  // namespace cirvo
