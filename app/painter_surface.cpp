#include "painter_surface.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPen>
#include <QPolygon>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/clip_segment.h"
#include "qt_text.h"

namespace cirvo {
namespace {

// Device coordinates are held within this many pixels of the origin: a plot may hand over a
// point far off the picture (a gain of 1e30 on a linear scale, or not a number at all), which
// must neither overflow the integer pixel nor the painter's fixed-point arithmetic (16.16).
constexpr double kFar = 30000;
// Lines are cut this far outside the device, where nothing of them shows.
constexpr double kLineMargin = 1024;

int ToPixel(double v) {
  v = std::floor(v + 1e-9);
  if (!(v > -kFar)) return static_cast<int>(-kFar);  // also not-a-number
  if (v > kFar) return static_cast<int>(kFar);
  return static_cast<int>(v);
}

QRect Span(int x1, int y1, int x2, int y2, int margin) {
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
               QPoint(std::max(x1, x2), std::max(y1, y2)))
      .adjusted(-margin, -margin, margin, margin);
}

QPainter::CompositionMode PictureComposition(RasterOp op) {
  switch (op) {
    case RasterOp::SourceInvert:
      return QPainter::RasterOp_SourceXorDestination;
    case RasterOp::SourceAnd:
      return QPainter::RasterOp_SourceAndDestination;
    case RasterOp::SourcePaint:
      return QPainter::RasterOp_SourceOrDestination;
    case RasterOp::NotSourceCopy:
      return QPainter::RasterOp_NotSource;
    case RasterOp::Copy:
      break;
  }
  return QPainter::CompositionMode_Source;
}

// What the raster operation leaves on white paper; transparent where the paper stays as it is.
QRgb OnWhitePaper(uint32_t source, RasterOp op) {
  const uint32_t s = source & 0xFFFFFF;
  switch (op) {
    case RasterOp::Copy:
      return ToQRgb(s);
    case RasterOp::SourceInvert:
      return s == 0 ? qRgba(0, 0, 0, 0) : ToQRgb(~s & 0xFFFFFF);
    case RasterOp::SourceAnd:
      return s == kWhite ? qRgba(0, 0, 0, 0) : ToQRgb(s);
    case RasterOp::SourcePaint:
      return s == 0 ? qRgba(0, 0, 0, 0) : ToQRgb(s);
    case RasterOp::NotSourceCopy:
      return ToQRgb(~s & 0xFFFFFF);
  }
  return ToQRgb(s);
}

QFont::StyleHint HintFor(const QString& name) {
  const QString lower = name.toLower();
  if (lower.contains("courier") || lower.contains("mono")) return QFont::Monospace;
  if (lower.contains("times") || (lower.contains("serif") && !lower.contains("sans")))
    return QFont::Serif;
  return QFont::SansSerif;
}

}  // namespace

PainterSurface::PainterSurface() {
  SetFont("MS Sans Serif", 8.25, false);
}

// The pixel that contains the point (the same rule as the test surface, so both agree on
// which pixels a drawing touches).
int PainterSurface::PixelX(double twipsX) const {
  return ToPixel(twipsX / TwipsPerPixelX());
}
int PainterSurface::PixelY(double twipsY) const {
  return ToPixel(twipsY / TwipsPerPixelY());
}

int PainterSurface::PenWidth() const {
  const int w = std::max(1, DrawWidth);
  const double zoom = Zoom();
  return zoom == 1 ? w : std::max(1, static_cast<int>(std::lround(w * zoom)));
}

QPainter* PainterSurface::PenPainter(uint32_t colour, bool withPen, bool withBrush,
                                     uint32_t brushColour, bool points) {
  QPainter* p = ActivePainter();
  if (p == nullptr) return nullptr;
  const bool rasterOps = HasRasterOps();
  PenSetup setup;
  setup.Painter = p;
  setup.Colour = withPen ? colour & 0xFFFFFF : 0;
  setup.BrushColour = withBrush ? brushColour & 0xFFFFFF : 0;
  setup.Mode = static_cast<int>(Mode);
  setup.Style = static_cast<int>(Style);
  setup.DrawWidth = DrawWidth;
  setup.Width = PenWidth();
  setup.RasterOps = rasterOps;
  setup.WithPen = withPen;
  setup.WithBrush = withBrush;
  setup.Points = withPen && points;
  // The painter may have been set up by someone else since (or begun afresh): its pen, brush
  // and mode are compared too, by their shared data first, which is cheap.
  if (setupValid_ && setup == setup_ && !p->testRenderHint(QPainter::Antialiasing) &&
      p->compositionMode() == setupComposition_ && p->pen() == setupPen_ &&
      p->brush() == setupBrush_) {
    return p;
  }
  p->setRenderHint(QPainter::Antialiasing, false);
  auto modeColour = [this, rasterOps](uint32_t c) -> QColor {
    c &= 0xFFFFFF;
    if (Mode == DrawMode::Blackness) return ToQColor(kBlack);
    if (!rasterOps) {
      // The result of each mode on a white page.
      if (Mode == DrawMode::XorPen) return ToQColor(~c & 0xFFFFFF);
      if (Mode == DrawMode::Invert) return ToQColor(kBlack);
    }
    return ToQColor(c);
  };
  QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
  if (rasterOps) {
    switch (Mode) {
      case DrawMode::NotXorPen:
        composition = QPainter::RasterOp_NotSourceXorDestination;
        break;
      case DrawMode::XorPen:
        composition = QPainter::RasterOp_SourceXorDestination;
        break;
      case DrawMode::Invert:
        composition = QPainter::RasterOp_NotDestination;
        break;
      case DrawMode::Copy:
      case DrawMode::Blackness:
        break;
    }
  }
  p->setCompositionMode(composition);
  if (withPen) {
    QPen pen(modeColour(colour));
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::MiterJoin);
    if (setup.Points) {
      // One pixel per point, solid.
      pen.setWidth(1);
      pen.setCapStyle(Qt::SquareCap);
    } else {
      pen.setWidth(setup.Width);
      pen.setCapStyle(Qt::FlatCap);
      // Wide pens are always solid, as on the classic screen drivers.
      if (DrawWidth <= 1 && Style == LineStyle::Dash) {
        pen.setDashPattern({6, 3});
      } else if (DrawWidth <= 1 && Style == LineStyle::Dot) {
        pen.setDashPattern({1, 2});
      }
    }
    p->setPen(pen);
  } else {
    p->setPen(Qt::NoPen);
  }
  if (withBrush) {
    p->setBrush(modeColour(brushColour));
  } else {
    p->setBrush(Qt::NoBrush);
  }
  setup_ = setup;
  setupValid_ = true;
  setupPen_ = p->pen();
  setupBrush_ = p->brush();
  setupComposition_ = p->compositionMode();
  return p;
}

void PainterSurface::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
  CurrentX = x2;
  CurrentY = y2;
  double u1 = x1 / TwipsPerPixelX(), v1 = y1 / TwipsPerPixelY();
  double u2 = x2 / TwipsPerPixelX(), v2 = y2 / TwipsPerPixelY();
  const double margin = kLineMargin + PenWidth();
  if (!ClipSegment(u1, v1, u2, v2, -margin, -margin, DeviceWidth() + margin,
                   DeviceHeight() + margin)) {
    return;
  }
  const int a = ToPixel(u1), b = ToPixel(v1), c = ToPixel(u2), d = ToPixel(v2);
  if (HasRasterOps()) {
    // On a picture the line is set pixel by pixel, on the picture itself where it may be.
    QImage* direct = DirectPixels();
    QPainter* p = direct ? nullptr : PenPainter(Resolve(colour), true, false, 0, true);
    if (direct == nullptr && p == nullptr) return;
    LinePixels(p, direct, Resolve(colour), a, b, c, d);
  } else {
    QPainter* p = PenPainter(Resolve(colour), true, false, 0);
    if (p == nullptr) return;
    p->drawLine(QPoint(a, b), QPoint(c, d));
  }
  Drawn(Span(a, b, c, d, PenWidth() + 1));
}

// On a picture a line covers the pixels from its first point up to, not including, its last
// point, whichever way it runs, so that the segments of a trace neither cancel nor leave a
// gap where they meet; a line of no length sets its one pixel. Each pixel is changed once,
// however wide the pen, so that drawing the line twice in an inverting mode removes it.
void PainterSurface::LinePixels(QPainter* p, QImage* direct, uint32_t colour, int x1, int y1,
                                int x2, int y2) {
  const int w = PenWidth();
  const bool patterned = DrawWidth <= 1 && Style != LineStyle::Solid;
  const int width = DeviceWidth(), height = DeviceHeight();
  std::vector<int64_t>& pixels = pixels_;
  pixels.clear();
  auto plot = [&](int x, int y) {
    const int x0 = x - (w - 1) / 2, y0 = y - (w - 1) / 2;
    for (int yy = std::max(0, y0); yy < std::min(height, y0 + w); ++yy)
      for (int xx = std::max(0, x0); xx < std::min(width, x0 + w); ++xx)
        pixels.push_back(int64_t(yy) * width + xx);
  };
  if (x1 == x2 && y1 == y2) {
    plot(x1, y1);
  } else {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    for (int index = 0; !(x == x2 && y == y2); ++index) {
      // Dot: one pixel drawn, two skipped; dash: six drawn, three skipped.
      // Zoomed, the pattern grows with the pen.
      const int step = index / w;
      const bool draws = !patterned || (Style == LineStyle::Dot ? step % 3 == 0 : step % 9 < 6);
      if (draws) plot(x, y);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  if (pixels.empty()) return;
  // A one-pixel pen visits every pixel once; a wider one covers some twice.
  if (w > 1) {
    std::sort(pixels.begin(), pixels.end());
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  }
  if (direct != nullptr) {
    // What the painter's raster operations do on a 32-bit RGB picture with an opaque pen;
    // only the copying modes touch the byte above the colour.
    const uint32_t c = Mode == DrawMode::Blackness ? ToQRgb(kBlack) & 0xFFFFFF
                                                   : ToQRgb(colour & 0xFFFFFF) & 0xFFFFFF;
    uchar* bits = direct->bits();
    const qsizetype stride = direct->bytesPerLine();
    for (int64_t i : pixels) {
      auto* px = reinterpret_cast<uint32_t*>(bits + stride * (i / width)) + i % width;
      switch (Mode) {
        case DrawMode::NotXorPen:
          *px = (*px & 0xFF000000u) | (~(c ^ *px) & 0xFFFFFFu);
          break;
        case DrawMode::XorPen:
          *px ^= c;
          break;
        case DrawMode::Invert:
          *px ^= 0xFFFFFFu;
          break;
        case DrawMode::Copy:
        case DrawMode::Blackness:
          *px = 0xFF000000u | c;
          break;
      }
    }
    return;
  }
  QPolygon& points = points_;
  points.clear();
  points.reserve(static_cast<int>(pixels.size()));
  for (int64_t i : pixels)
    points << QPoint(static_cast<int>(i % width), static_cast<int>(i / width));
  // The painter holds the points' pen (PenPainter).
  p->drawPoints(points);
}

void PainterSurface::Box(double x1, double y1, double x2, double y2, uint32_t colour) {
  QPainter* p = PenPainter(Resolve(colour), true, false, 0);
  if (p == nullptr) return;
  const int a = PixelX(x1), b = PixelY(y1), c = PixelX(x2), d = PixelY(y2);
  const QRect r = Span(a, b, c, d, 0);
  // An outlined QRect covers left..left+width, so both corners are drawn.
  p->drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
  CurrentX = x2;
  CurrentY = y2;
  Drawn(r.adjusted(-PenWidth(), -PenWidth(), PenWidth(), PenWidth()));
}

void PainterSurface::FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) {
  const uint32_t c = Resolve(colour);
  QPainter* p = PenPainter(c, false, true, c);
  if (p == nullptr) return;
  const QRect r = Span(PixelX(x1), PixelY(y1), PixelX(x2), PixelY(y2), 0);
  p->drawRect(r);
  CurrentX = x2;
  CurrentY = y2;
  Drawn(r);
}

void PainterSurface::Circle(double x, double y, double radius, uint32_t colour) {
  CurrentX = x;
  CurrentY = y;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) return;
  const bool filled = Fill == FillStyle::Solid;
  QPainter* p = PenPainter(Resolve(colour), true, filled, FillColour);
  if (p == nullptr) return;
  const int cx = PixelX(x), cy = PixelY(y);
  const int r = std::abs(ToPixel(radius / TwipsPerPixelX() + 0.5));
  p->drawEllipse(QPoint(cx, cy), r, r);
  CurrentX = x;
  CurrentY = y;
  Drawn(Span(cx - r, cy - r, cx + r, cy + r, PenWidth() + 1));
}

void PainterSurface::PSet(double x, double y, uint32_t colour) {
  const uint32_t c = Resolve(colour);
  QPainter* p = PenPainter(c, false, true, c);
  if (p == nullptr) return;
  // A point is a square of DrawWidth pixels around the pixel.
  const int w = PenWidth();
  const int px = PixelX(x) - (w - 1) / 2, py = PixelY(y) - (w - 1) / 2;
  p->drawRect(QRect(px, py, w, w));
  CurrentX = x;
  CurrentY = y;
  Drawn(QRect(px - 1, py - 1, w + 2, w + 2));
}

void PainterSurface::Print(const std::string& text, bool newline) {
  const QFontMetricsF fm(font_, MetricsDevice());
  const double lineHeight = fm.height() * TwipsPerPixelY();
  // A text of several lines continues each line at the left edge, one line further down.
  const QStringList lines = ToQString(text).remove('\r').split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      CurrentX = 0;
      CurrentY += lineHeight;
    }
    const QString& line = lines[i];
    QPainter* p = line.isEmpty() ? nullptr : ActivePainter();
    if (p != nullptr) {
      // Text is never combined with the picture: it is laid on top in the fore colour.
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      p->setRenderHint(QPainter::TextAntialiasing, false);
      p->setFont(font_);
      p->setPen(ToQColor(ForeColour & 0xFFFFFF));
      const int px = PixelX(CurrentX), py = PixelY(CurrentY);
      p->drawText(QPoint(px, py + static_cast<int>(std::lround(fm.ascent()))), line);
      Drawn(QRect(px - 2, py - 2, static_cast<int>(fm.horizontalAdvance(line)) + 6,
                  static_cast<int>(fm.height()) + 4));
    }
    CurrentX += fm.horizontalAdvance(line) * TwipsPerPixelX();
  }
  if (newline) {
    CurrentX = 0;
    CurrentY += lineHeight;
  }
}

double PainterSurface::TextWidth(const std::string& text) const {
  // The widest line of a text of several lines.
  const QFontMetricsF fm(font_, MetricsDevice());
  double widest = 0;
  for (const QString& line : ToQString(text).split('\n'))
    widest = std::max(widest, fm.horizontalAdvance(QString(line).remove('\r')));
  return widest * TwipsPerPixelX();
}

double PainterSurface::TextHeight(const std::string& text) const {
  const QFontMetricsF fm(font_, MetricsDevice());
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
  return fm.height() * static_cast<double>(lines) * TwipsPerPixelY();
}

void PainterSurface::SetFont(const std::string& name, double points, bool bold) {
  const QString family = ToQString(name);
  QFont f(family);
  f.setStyleHint(HintFor(family), QFont::NoAntialias);
  f.setStyleStrategy(QFont::NoAntialias);
  f.setPointSizeF(points > 0 ? points : 8.25);
  f.setBold(bold);
  font_ = f;
}

void PainterSurface::PaintPicture(const Bitmap& picture, double x, double y, RasterOp op) {
  if (picture.Width <= 0 || picture.Height <= 0) return;
  if (picture.Pixels.size() < size_t(picture.Width) * size_t(picture.Height)) return;
  QPainter* p = ActivePainter();
  if (p == nullptr) return;
  const int px = PixelX(x), py = PixelY(y);
  const bool raster = HasRasterOps();
  QImage image;
  if (raster) {
    image = ToQImage(picture);
  } else {
    image = QImage(picture.Width, picture.Height, QImage::Format_ARGB32);
    for (int row = 0; row < picture.Height; ++row) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
      for (int col = 0; col < picture.Width; ++col)
        line[col] = OnWhitePaper(picture.At(col, row), op);
    }
  }
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (raster) {
    // Zoomed, each pixel of the picture becomes a block of whole screen pixels (no blending,
    // so drawing it twice with an inverting operation still removes it).
    if (Zoom() != 1) {
      image = image.scaled(std::max(1, static_cast<int>(std::lround(picture.Width * Zoom()))),
                           std::max(1, static_cast<int>(std::lround(picture.Height * Zoom()))),
                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    p->setCompositionMode(PictureComposition(op));
    p->drawImage(QPoint(px, py), image);
    Drawn(QRect(px, py, image.width(), image.height()));
  } else {
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const double scale = PictureScale();
    const QRect target(px, py, static_cast<int>(std::lround(picture.Width * scale)),
                       static_cast<int>(std::lround(picture.Height * scale)));
    p->drawImage(target, image);
    Drawn(target);
  }
}

}  // namespace cirvo
