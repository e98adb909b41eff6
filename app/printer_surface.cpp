#include "printer_surface.h"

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
  if (!painter_.isActive()) return false;
  return painter_.end();
}

double PrinterSurface::TwipsPerPixelX() const {
  const int dpi = device_ != nullptr ? device_->logicalDpiX() : 0;
  return dpi > 0 ? 1440.0 / dpi : 15;
}

double PrinterSurface::TwipsPerPixelY() const {
  const int dpi = device_ != nullptr ? device_->logicalDpiY() : 0;
  return dpi > 0 ? 1440.0 / dpi : 15;
}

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
  if (painter_.isActive()) device_->newPage();
  CurrentX = 0;
  CurrentY = 0;
}

}  // namespace cirvo
