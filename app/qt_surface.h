// A screen picture: a persistent QImage drawn on in twips. The widget that shows it
// (SurfaceWidget) repaints whatever changed; the picture keeps its drawing until cleared.
#pragma once

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <string>

#include "painter_surface.h"

namespace cirvo {

class QtSurface : public PainterSurface {
 public:
  // widthTwips x heightTwips at twipsPerPixel (15 on a normal screen), cleared to BackColour.
  QtSurface(double widthTwips, double heightTwips, double twipsPerPixel = 15);
  ~QtSurface() override;

  double TwipsPerPixelX() const override { return twipsPerPixel_ / zoom_; }
  double TwipsPerPixelY() const override { return twipsPerPixel_ / zoom_; }

  // Drawn `factor` times larger from now on: lines, pictures and letters at the larger size
  // (not enlarged pixels). The picture keeps its pixel size; the caller redraws.
  void SetZoom(double factor);
  double Zoom() const override { return zoom_; }

  void Cls() override;
  uint32_t Point(double x, double y) const override;
  Bitmap Snapshot() const override;

  // Changes the size in device pixels; the drawing is kept, new area is BackColour.
  void Resize(int widthPixels, int heightPixels);
  // The picture with every pending drawing in it.
  const QImage& Image() const;
  // False with the message when the file could not be written (the old one then stays).
  bool SavePng(const std::string& path, std::string& error) const;

  // Called with the changed area (device pixels) after each drawing operation.
  std::function<void(const QRect&)> OnChanged;

 protected:
  QPainter* ActivePainter() override;
  void Drawn(const QRect& deviceRect) override;
  int DeviceWidth() const override { return image_.width(); }
  int DeviceHeight() const override { return image_.height(); }
  QPaintDevice* MetricsDevice() const override;
  bool HasRasterOps() const override { return true; }
  QImage* DirectPixels() override;

 private:
  // Ends the open painter so that the pixels can be read or the image changed.
  void Flush() const;

  double twipsPerPixel_;
  double zoom_ = 1;
  mutable QImage image_;
  // Kept open between operations: a sweep draws thousands of short segments.
  mutable std::unique_ptr<QPainter> painter_;
};

}  // namespace cirvo
