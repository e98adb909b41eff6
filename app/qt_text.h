// Text, colour and picture conversions between the core's types and Qt's.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace cirvo {

// The core keeps text in std::string; circuit files of older versions may hold Latin-1 bytes
// (such as the micro sign), so anything that is not valid UTF-8 is read as Latin-1.
inline QString ToQString(const std::string& text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (s.contains(QChar::ReplacementCharacter) && text.find("\xEF\xBF\xBD") == std::string::npos) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  }
  return s;
}

inline std::string ToStdString(const QString& text) {
  return text.toStdString();
}

// 0x00BBGGRR <-> QColor / QRgb.
inline QColor ToQColor(uint32_t colour) {
  return QColor(int(colour & 255), int((colour >> 8) & 255), int((colour >> 16) & 255));
}
inline uint32_t FromQRgb(QRgb rgb) {
  return static_cast<uint32_t>(qRed(rgb)) | (static_cast<uint32_t>(qGreen(rgb)) << 8) |
         (static_cast<uint32_t>(qBlue(rgb)) << 16);
}
inline QRgb ToQRgb(uint32_t colour) {
  return qRgb(int(colour & 255), int((colour >> 8) & 255), int((colour >> 16) & 255));
}

// A picture as an RGB32 image, one pixel for one pixel.
inline QImage ToQImage(const Bitmap& picture) {
  if (picture.Width <= 0 || picture.Height <= 0 ||
      picture.Pixels.size() < size_t(picture.Width) * size_t(picture.Height)) {
    return QImage();
  }
  QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
  for (int y = 0; y < picture.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width; ++x) line[x] = ToQRgb(picture.At(x, y));
  }
  return image;
}

}  // namespace cirvo
