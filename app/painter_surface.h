// The drawing code shared by the screen pictures (QtSurface, on a QImage) and the printed page
// (PrinterSurface, on a QPrinter or QPdfWriter): every Surface operation becomes QPainter calls
// in device pixels, converted from twips with the device's own scale.
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace cirvo {

class PainterSurface : public Surface {
 public:
  PainterSurface();

  double ScaleWidth() const override { return DeviceWidth() * TwipsPerPixelX(); }
  double ScaleHeight() const override { return DeviceHeight() * TwipsPerPixelY(); }

  void Line(double x1, double y1, double x2, double y2, uint32_t colour = kUseForeColour) override;
  void Box(double x1, double y1, double x2, double y2, uint32_t colour = kUseForeColour) override;
  void FilledBox(double x1, double y1, double x2, double y2,
                 uint32_t colour = kUseForeColour) override;
  void Circle(double x, double y, double radius, uint32_t colour = kUseForeColour) override;
  void PSet(double x, double y, uint32_t colour = kUseForeColour) override;
  void Print(const std::string& text, bool newline = false) override;
  double TextWidth(const std::string& text) const override;
  double TextHeight(const std::string& text) const override;
  void SetFont(const std::string& name, double points, bool bold) override;
  void PaintPicture(const Bitmap& picture, double x, double y,
                    RasterOp op = RasterOp::Copy) override;

  const QFont& Font() const { return font_; }

  // Twips to device pixels (nearest pixel).
  int PixelX(double twipsX) const;
  int PixelY(double twipsY) const;

 protected:
  // The painter to draw with now; it stays the subclass's.
  virtual QPainter* ActivePainter() = 0;
  // Called after each drawing operation (the screen widget repaints).
  virtual void Drawn(const QRect& /*deviceRect*/) {}
  virtual int DeviceWidth() const = 0;
  virtual int DeviceHeight() const = 0;
  // The device that font metrics are measured on.
  virtual QPaintDevice* MetricsDevice() const = 0;
  // A QImage combines pixels with raster operations; a printer page can only put ink on white
  // paper, so there the inverting modes are drawn as the result they would give on white.
  virtual bool HasRasterOps() const = 0;
  // Device pixels per picture pixel in PaintPicture: 1 on the screen; on a printer the picture
  // keeps the size it has on a normal screen.
  virtual double PictureScale() const { return 1; }
  // Screen pixels per pixel of the drawing on a zoomed screen picture: pens are that much
  // wider and pictures that much larger.
  virtual double Zoom() const { return 1; }
  // The pen width in device pixels.
  int PenWidth() const;
  // The picture itself when a line's pixels may be set on it directly, exactly as the
  // painter's raster operations set them: a 32-bit RGB picture whose pixels nothing else
  // shares. Null: every pixel goes through the painter.
  virtual QImage* DirectPixels() { return nullptr; }

 private:
  // Sets up the painter for a pen/brush operation in the present draw mode. `points`: the pen
  // that sets single pixels (LinePixels) instead of the line's own.
  QPainter* PenPainter(uint32_t colour, bool withPen, bool withBrush, uint32_t brushColour,
                       bool points = false);
  // `direct` (DirectPixels) or else `p` with the points' pen sets the pixels.
  void LinePixels(QPainter* p, QImage* direct, uint32_t colour, int x1, int y1, int x2, int y2);

  // What the painter was last set up with: a trace draws hundreds of segments in one colour
  // and mode, and building a pen for each costs more than drawing it. The set-up is repeated
  // whenever anything it depends on, or the painter's own pen, brush or mode, differs.
  struct PenSetup {
    const QPainter* Painter = nullptr;
    uint32_t Colour = 0, BrushColour = 0;
    int Mode = 0, Style = 0, DrawWidth = 0, Width = 0;
    bool RasterOps = false, WithPen = false, WithBrush = false, Points = false;
    bool operator==(const PenSetup&) const = default;
  };
  PenSetup setup_;
  bool setupValid_ = false;
  QPen setupPen_;
  QBrush setupBrush_;
  QPainter::CompositionMode setupComposition_ = QPainter::CompositionMode_SourceOver;
  // LinePixels' buffers, kept from one segment to the next.
  std::vector<int64_t> pixels_;
  QPolygon points_;
  uint32_t Resolve(uint32_t colour) const { return colour == kUseForeColour ? ForeColour : colour; }

  QFont font_;
};

}  // namespace cirvo
