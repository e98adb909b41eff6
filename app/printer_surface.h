// A printed document as a Surface: the same drawing code as the screen pictures, on a painter
// over a QPrinter or a QPdfWriter page. Twips are converted with the device's resolution.
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>

#include "painter_surface.h"

namespace cirvo {

class PrinterSurface : public PainterSurface {
 public:
  // Starts the document; Started() tells whether the device accepted it.
  explicit PrinterSurface(QPagedPaintDevice* device);
  ~PrinterSurface() override;

  bool Started() const { return painter_.isActive(); }
  // Ends the document; false when it could not be finished.
  bool Finish();

  double TwipsPerPixelX() const override;
  double TwipsPerPixelY() const override;

  // A page cannot be cleared or read back: Cls only returns to the top-left corner, Point gives
  // BackColour and Snapshot an empty picture.
  void Cls() override;
  uint32_t Point(double x, double y) const override;
  Bitmap Snapshot() const override;
  void NewPage() override;
  // A font that is not installed is replaced by one with its widths where there is one, so
  // the report's columns and line lengths stay as designed.
  void SetFont(const std::string& name, double points, bool bold) override;
  // The page scales the picture itself, so a stretched picture keeps all its pixels.
  void PaintPictureStretched(const Bitmap& picture, double x, double y, double widthTwips,
                             double heightTwips, RasterOp op = RasterOp::Copy) override;

 protected:
  QPainter* ActivePainter() override { return painter_.isActive() ? &painter_ : nullptr; }
  int DeviceWidth() const override { return device_->width(); }
  int DeviceHeight() const override { return device_->height(); }
  QPaintDevice* MetricsDevice() const override { return device_; }
  bool HasRasterOps() const override { return false; }
  double PictureScale() const override { return 15.0 / TwipsPerPixelX(); }

 private:
  QPagedPaintDevice* device_;
  QPainter painter_;
};

}  // namespace cirvo
