/*
 * Keeps a drawing in an RGB32 image and lends out the painter that draws on it. The painter is
 * opened on first use and stays open between operations; Flush ends it before the pixels are read
 * or the image is cleared, resized or rescaled. A new zoom changes the scale and the resolution
 * but not the pixels, so the caller must draw again. OnChanged reports the touched area, which
 * after clearing or resizing is the full image.
 */
#include "qt_surface.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>

#include "platform/safe_file_writer.h"
#include "qt_text.h"

namespace cirvo {
namespace {

QImage MakeImage(int w, int h, double twipsPerPixel, uint32_t back) {
  // At least 1 by 1, since a QImage without size is null and cannot be painted on.
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  // Point sizes of fonts follow the screen scale: 1440 twips per inch.
  const int dotsPerMeter = static_cast<int>(std::lround(1440.0 / twipsPerPixel / 0.0254));
  // At 15 twips per pixel: 1440 / 15 = 96 dots per inch, and 96 / 0.0254 rounds to 3780 per metre.
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(ToQColor(back));
  return image;
}

}  // namespace

QtSurface::QtSurface(double widthTwips, double heightTwips, double twipsPerPixel)
    : twipsPerPixel_(twipsPerPixel > 0 ? twipsPerPixel : 15) {
  image_ = MakeImage(static_cast<int>(std::lround(widthTwips / twipsPerPixel_)),
                     static_cast<int>(std::lround(heightTwips / twipsPerPixel_)), twipsPerPixel_,
                     BackColour);
}

QtSurface::~QtSurface() {
  Flush();
}

void QtSurface::Flush() const {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

QPainter* QtSurface::ActivePainter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&image_)) {
      painter_.reset();
      return nullptr;
    }
  }
  return painter_.get();
}

QImage* QtSurface::DirectPixels() {
  // A shared picture would be copied by the first write, away from the open painter.
  if (image_.format() != QImage::Format_RGB32 || !image_.isDetached()) return nullptr;
  return &image_;
}

QPaintDevice* QtSurface::MetricsDevice() const {
  return &image_;
}

void QtSurface::Drawn(const QRect& deviceRect) {
  if (OnChanged) OnChanged(deviceRect);
}

void QtSurface::Cls() {
  Flush();
  image_.fill(ToQColor(BackColour & 0xFFFFFF));
  CurrentX = 0;
  CurrentY = 0;
  if (OnChanged) OnChanged(image_.rect());
}

uint32_t QtSurface::Point(double x, double y) const {
  const int px = PixelX(x), py = PixelY(y);
  // Outside the picture the answer is the background colour.
  if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) return BackColour;
  Flush();
  return FromQRgb(image_.pixel(px, py));
}

Bitmap QtSurface::Snapshot() const {
  Flush();
  Bitmap b(image_.width(), image_.height());
  for (int y = 0; y < image_.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    for (int x = 0; x < image_.width(); ++x) b.At(x, y) = FromQRgb(line[x]);
  }
  return b;
}

void QtSurface::Resize(int widthPixels, int heightPixels) {
  widthPixels = std::max(1, widthPixels);
  heightPixels = std::max(1, heightPixels);
  if (widthPixels == image_.width() && heightPixels == image_.height()) return;
  Flush();
  // The scale includes the zoom; without it letters would fall back to their unzoomed size.
  QImage bigger = MakeImage(widthPixels, heightPixels, twipsPerPixel_ / zoom_, BackColour);
  {
    // The inner block ends this painter before the new image is assigned to image_.
    QPainter p(&bigger);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), image_);
  }
  image_ = bigger;
  if (OnChanged) OnChanged(image_.rect());
}

void QtSurface::SetZoom(double factor) {
  // Written as a negation so that NaN is turned away too.
  if (!(factor > 0) || factor == zoom_) return;
  Flush();
  zoom_ = factor;
  // Point sizes follow the picture's resolution, so the letters grow with the drawing.
  const int dotsPerMeter = static_cast<int>(std::lround(1440.0 / TwipsPerPixelX() / 0.0254));
  // Zoom 2 at 15 twips gives 7.5 twips per pixel, 192 dots per inch and 7559 per metre.
  image_.setDotsPerMeterX(dotsPerMeter);
  image_.setDotsPerMeterY(dotsPerMeter);
}

const QImage& QtSurface::Image() const {
  Flush();
  return image_;
}

bool QtSurface::SavePng(const std::string& path, std::string& error) const {
  QByteArray png;
  QBuffer buffer(&png);
  // Encoded in memory first, so a failure here leaves the file untouched.
  if (!buffer.open(QIODevice::WriteOnly) || !Image().save(&buffer, "PNG")) {
    error = path + ": the picture could not be encoded";
    return false;
  }
  // Replaced whole, so a full disk never leaves a cut or empty picture.
  return WriteFileSafely(path, std::string(png.constData(), size_t(png.size())), error);
}

}  // namespace cirvo
