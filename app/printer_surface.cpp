/*
 * Draws on a paged device through one painter, which the constructor opens and Finish or the
 * destructor closes. Twips are converted with the device's own resolution. What has been drawn
 * cannot be read back, so Point gives the background colour and Snapshot an empty bitmap. The
 * device is borrowed and must outlive the painting.
 */
#include "printer_surface.h"

#include <QFontDatabase>
#include <QImage>
#include <QStringList>
#include <cmath>

namespace cirvo {

PrinterSurface::PrinterSurface(QPagedPaintDevice* device) : device_(device) {
  if (device_ != nullptr) painter_.begin(device_);
  // The page is white paper with black ink unless the caller says otherwise.
  BackColour = kWhite;
  ForeColour = kBlack;
}

PrinterSurface::~PrinterSurface() {
  Finish();
}

bool PrinterSurface::Finish() {
  // A second call returns false and does nothing, so the destructor can follow an explicit Finish.
  if (!painter_.isActive()) return false;
  return painter_.end();
}

double PrinterSurface::TwipsPerPixelX() const {
  const int dpi = device_ != nullptr ? device_->logicalDpiX() : 0;
  // There are 1440 twips to the inch: 600 dpi gives 2.4 twips per pixel. Without a usable
  // resolution, 15 stands for 96 dpi.
  return dpi > 0 ? 1440.0 / dpi : 15;
}

double PrinterSurface::TwipsPerPixelY() const {
  const int dpi = device_ != nullptr ? device_->logicalDpiY() : 0;
  return dpi > 0 ? 1440.0 / dpi : 15;
}

// Only the drawing position goes back to the origin; ink already on the page stays.
void PrinterSurface::Cls() {
  CurrentX = 0;
  CurrentY = 0;
}

uint32_t PrinterSurface::Point(double, double) const {
  return BackColour;
}

Bitmap PrinterSurface::Snapshot() const {
  return Bitmap();
}

void PrinterSurface::NewPage() {
  // An active painter implies a device, since the constructor begins only on a non-null one.
  if (painter_.isActive()) device_->newPage();
  CurrentX = 0;
  CurrentY = 0;
}

void PrinterSurface::SetFont(const std::string& name, double points, bool bold) {
  const QString wanted = QString::fromStdString(name);
  const QStringList families = QFontDatabase::families();
  QStringList candidates{wanted};
  if (wanted.contains("times", Qt::CaseInsensitive))
    candidates << "Times New Roman"
               << "Liberation Serif"
               << "Tinos"
               << "Nimbus Roman"
               << "DejaVu Serif Condensed";
  // The first installed family wins, with the requested name tried first. If none is installed,
  // the name is passed on unchanged and Qt picks a substitute.
  for (const QString& family : candidates) {
    if (families.contains(family, Qt::CaseInsensitive)) {
      PainterSurface::SetFont(family.toStdString(), points, bold);
      return;
    }
  }
  PainterSurface::SetFont(name, points, bold);
}

void PrinterSurface::PaintPictureStretched(const Bitmap& picture, double x, double y,
                                           double widthTwips, double heightTwips, RasterOp op) {
  // Paper cannot be inverted: only a plain copy is scaled here, the rest as on the screen.
  if (op != RasterOp::Copy || !painter_.isActive()) {
    Surface::PaintPictureStretched(picture, x, y, widthTwips, heightTwips, op);
    return;
  }
  if (picture.Width <= 0 || picture.Height <= 0) return;
  if (picture.Pixels.size() < size_t(picture.Width) * size_t(picture.Height)) return;
  QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
  for (int row = 0; row < picture.Height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int col = 0; col < picture.Width; ++col) {
      const uint32_t c = picture.At(col, row);
      // The bitmap keeps red in the lowest byte, QRgb in the third: 0x0000FF must come out as
      // qRgb(255, 0, 0).
      line[col] = qRgb(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
    }
  }
  const int px = PixelX(x), py = PixelY(y);
  // The size is the difference of two converted edges, so adjoining pictures meet. At 2.4 twips
  // per pixel, x = 100 and width 100 give pixels 41 to 83, and a neighbour at 200 starts at 83.
  const QRect target(px, py, PixelX(x + widthTwips) - px, PixelY(y + heightTwips) - py);
  if (target.width() <= 0 || target.height() <= 0) return;
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Thin plot lines must not be blurred away.
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_.drawImage(target, image);
}

}  // namespace cirvo
