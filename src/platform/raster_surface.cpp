/*
 * Draws on a bitmap in memory and keeps printed text as a list of pieces. A line, box, circle or
 * point is turned from twips into pixels, collected as raster indices in a mask, and then combined
 * with the picture by ApplyMask under the present draw mode. Shapes may therefore touch a pixel
 * repeatedly while the mask is built, which in an XOR mode would otherwise cancel it. PaintPicture
 * writes to the raster directly, and Print changes only the list and the text position.
 */
#include "platform/raster_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cirvo {

namespace {

// The index counts steps from the start of one line, so the pattern begins afresh with each line.
bool StyleDraws(LineStyle style, int index) {
  switch (style) {
    case LineStyle::Dash:
      return index % 9 < 6;
    case LineStyle::Dot:
      return index % 3 == 0;
    case LineStyle::Solid:
      break;
  }
  return true;
}

}  // namespace

RasterSurface::RasterSurface(double widthTwips, double heightTwips, double twipsPerPixel) {
  Resize(widthTwips, heightTwips, twipsPerPixel);
}

void RasterSurface::Resize(double widthTwips, double heightTwips, double twipsPerPixel) {
  WidthTwips = widthTwips;
  HeightTwips = heightTwips;
  TwipsPerPixel = twipsPerPixel > 0 ? twipsPerPixel : 15;
  // The small subtraction keeps a quotient that rounding left just above a whole number from
  // adding a pixel. A real remainder still does: 12001 twips at 15 per pixel give 801 pixels,
  // 12000 give 800.
  int w = std::max(0, static_cast<int>(std::ceil(widthTwips / TwipsPerPixel - 1e-9)));
  int h = std::max(0, static_cast<int>(std::ceil(heightTwips / TwipsPerPixel - 1e-9)));
  Raster = Bitmap(w, h, BackColour);
  Printed.clear();
}

namespace {

// Pixel coordinates are held within a margin around the picture: a far-off or non-numeric
// coordinate (a trace beyond the numbers) would otherwise overflow the conversion to int or send
// a line across billions of pixels that are never shown.
constexpr double kFarPixels = 16384;

int ToPixel(double p, int size) {
  // Clamping does not bound a NaN, so it is sent to the near limit, outside the picture.
  if (std::isnan(p)) return static_cast<int>(-kFarPixels);
  // The small addition lets a quotient that rounding left just below a whole pixel land on that
  // pixel.
  return static_cast<int>(std::floor(std::clamp(p + 1e-9, -kFarPixels, size + kFarPixels)));
}

}  // namespace

int RasterSurface::PixelX(double x) const {
  return ToPixel(x / TwipsPerPixel, Raster.Width);
}
int RasterSurface::PixelY(double y) const {
  return ToPixel(y / TwipsPerPixel, Raster.Height);
}

// Adds a square brush around a pixel: width 3 at x = 10 covers 9 to 11, while width 2 covers 10
// and 11, the extra pixel going right and down. The bounds test here is what keeps every index in
// a mask valid for ApplyMask, which does not check again.
void RasterSurface::Plot(PixelSet& mask, int x, int y, int width) const {
  int w = std::max(1, width);
  int x0 = x - (w - 1) / 2, y0 = y - (w - 1) / 2;
  for (int yy = y0; yy < y0 + w; ++yy)
    for (int xx = x0; xx < x0 + w; ++xx)
      if (xx >= 0 && yy >= 0 && xx < Raster.Width && yy < Raster.Height)
        mask.push_back(size_t(yy) * Raster.Width + xx);
}

void RasterSurface::LinePixels(PixelSet& mask, int x1, int y1, int x2, int y2) const {
  // The loop below stops before the last point and would draw nothing here.
  if (x1 == x2 && y1 == y2) {
    Plot(mask, x1, y1, DrawWidth);
    return;
  }
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Bresenham's error term, which serves all directions through the signs sx and sy. From (0,0) to
  // (3,1) it starts at 3 - 1 = 2 and the loop plots (0,0), (1,0) and (2,1), leaving out (3,1).
  int err = dx + dy;
  int x = x1, y = y1;
  for (int index = 0; !(x == x2 && y == y2); ++index) {
    // The index also advances over gaps and over pixels outside the picture, so clipping does not
    // shift the dashes.
    if (StyleDraws(Style, index)) Plot(mask, x, y, DrawWidth);
    int e2 = 2 * err;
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

void RasterSurface::CirclePixels(PixelSet& mask, int cx, int cy, int r, bool filled) const {
  if (r <= 0) {
    Plot(mask, cx, cy, filled ? 1 : DrawWidth);
    return;
  }
  // Walks one eighth of the circle and mirrors it, with err choosing when x steps inwards. For r =
  // 2 it visits (2,0) with err -1, then (2,1) with err 2, and ends when x = 1 falls below y = 2.
  int x = r, y = 0, err = 1 - r;
  auto span = [&](int xa, int xb, int yy) {
    for (int xx = xa; xx <= xb; ++xx) Plot(mask, xx, yy, 1);
  };
  while (x >= y) {
    if (filled) {
      // These spans can cover the same rows more than once; ApplyMask removes the duplicates.
      span(cx - x, cx + x, cy + y);
      span(cx - x, cx + x, cy - y);
      span(cx - y, cx + y, cy + x);
      span(cx - y, cx + y, cy - x);
    } else {
      const int pts[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                             {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
      for (const auto& p : pts) Plot(mask, cx + p[0], cy + p[1], DrawWidth);
    }
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

void RasterSurface::ApplyMask(PixelSet& mask, uint32_t pen, DrawMode mode) {
  // Pixels hold 24 bits of colour. The top byte is kept at zero here and after each inversion, so
  // that InkPixels can compare whole values.
  pen &= 0xFFFFFF;
  // Each pixel once, however often the shape touched it.
  std::sort(mask.begin(), mask.end());
  mask.erase(std::unique(mask.begin(), mask.end()), mask.end());
  for (size_t i : mask) {
    uint32_t& p = Raster.Pixels[i];
    switch (mode) {
      case DrawMode::Copy:
        p = pen;
        break;
      case DrawMode::NotXorPen:
        // On white, this shows the pen's own colour: 0xFFFFFF with pen 0x0000FF becomes 0x0000FF,
        // and the same pen again brings back 0xFFFFFF.
        p = ~(p ^ pen) & 0xFFFFFF;
        break;
      case DrawMode::XorPen:
        p = (p ^ pen) & 0xFFFFFF;
        break;
      case DrawMode::Invert:
        p = ~p & 0xFFFFFF;
        break;
      case DrawMode::Blackness:
        p = kBlack;
        break;
    }
  }
}

// The printed pieces stay; Resize is what forgets them.
void RasterSurface::Cls() {
  std::fill(Raster.Pixels.begin(), Raster.Pixels.end(), BackColour & 0xFFFFFF);
  CurrentX = 0;
  CurrentY = 0;
}

void RasterSurface::DrawPixelLine(int x1, int y1, int x2, int y2, uint32_t pen) {
  PixelSet mask;
  LinePixels(mask, x1, y1, x2, y2);
  ApplyMask(mask, pen, Mode);
}

void RasterSurface::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
  DrawPixelLine(PixelX(x1), PixelY(y1), PixelX(x2), PixelY(y2), Resolve(colour));
  // The end is kept in twips as given, not rounded to a pixel, so a caller that goes on from it
  // loses no fraction.
  CurrentX = x2;
  CurrentY = y2;
}

void RasterSurface::Box(double x1, double y1, double x2, double y2, uint32_t colour) {
  const uint32_t pen = Resolve(colour);
  int xa = PixelX(std::min(x1, x2)), xb = PixelX(std::max(x1, x2));
  int ya = PixelY(std::min(y1, y2)), yb = PixelY(std::max(y1, y2));
  PixelSet mask;
  // The edges do not consult Style, so they are solid in every line style. Corners are plotted
  // twice, which the mask absorbs.
  for (int x = xa; x <= xb; ++x) {
    Plot(mask, x, ya, DrawWidth);
    Plot(mask, x, yb, DrawWidth);
  }
  for (int y = ya; y <= yb; ++y) {
    Plot(mask, xa, y, DrawWidth);
    Plot(mask, xb, y, DrawWidth);
  }
  ApplyMask(mask, pen, Mode);
  // This is the second corner as the caller gave it, not the larger one after sorting.
  CurrentX = x2;
  CurrentY = y2;
}

void RasterSurface::FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) {
  const uint32_t pen = Resolve(colour);
  int xa = PixelX(std::min(x1, x2)), xb = PixelX(std::max(x1, x2));
  int ya = PixelY(std::min(y1, y2)), yb = PixelY(std::max(y1, y2));
  PixelSet mask;
  // Pixels outside the picture are never plotted, so the loops need not visit them.
  xa = std::max(xa, -1), xb = std::min(xb, Raster.Width);
  ya = std::max(ya, -1), yb = std::min(yb, Raster.Height);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) Plot(mask, x, y, 1);
  ApplyMask(mask, pen, Mode);
  CurrentX = x2;
  CurrentY = y2;
}

void RasterSurface::Circle(double x, double y, double radius, uint32_t colour) {
  const uint32_t pen = Resolve(colour);
  int cx = PixelX(x), cy = PixelY(y);
  const double pixels = radius / TwipsPerPixel;
  // A negative or NaN radius becomes 0, which CirclePixels draws as a point.
  int r =
      std::isnan(pixels) ? 0 : static_cast<int>(std::lround(std::clamp(pixels, 0.0, kFarPixels)));
  // The disc is applied before the outline, so in Copy mode the outline's colour wins where they
  // overlap.
  if (Fill == FillStyle::Solid) {
    PixelSet inside;
    CirclePixels(inside, cx, cy, r, true);
    ApplyMask(inside, FillColour, Mode);
  }
  PixelSet outline;
  CirclePixels(outline, cx, cy, r, false);
  ApplyMask(outline, pen, Mode);
  CurrentX = x;
  CurrentY = y;
}

void RasterSurface::PSet(double x, double y, uint32_t colour) {
  const uint32_t pen = Resolve(colour);
  PixelSet mask;
  Plot(mask, PixelX(x), PixelY(y), DrawWidth);
  ApplyMask(mask, pen, Mode);
  CurrentX = x;
  CurrentY = y;
}

uint32_t RasterSurface::Point(double x, double y) const {
  int px = PixelX(x), py = PixelY(y);
  if (x < 0 || y < 0 || px >= Raster.Width || py >= Raster.Height) return BackColour;
  return Raster.At(px, py);
}

void RasterSurface::Print(const std::string& text, bool newline) {
  // The position is stored before it moves, so a piece holds where its text starts.
  Printed.push_back({CurrentX, CurrentY, text, newline});
  if (newline) {
    // A new line starts at the left edge, not where the previous text began.
    CurrentX = 0;
    CurrentY += LineHeight;
  } else {
    CurrentX += TextWidth(text);
  }
}

double RasterSurface::TextWidth(const std::string& text) const {
  // The widest line of a multi-line text.
  int widest = 0, run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      run = 0;
      continue;
    }
    if (text[i] == '\r') continue;
    // UTF-8 continuation bytes are not counted: C2 B5 41 is two characters, 210 twips at the
    // default CharWidth.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++run;
    widest = std::max(widest, run);
  }
  return CharWidth * widest;
}

double RasterSurface::TextHeight(const std::string& text) const {
  // An empty text is still one line high.
  return LineHeight * (1 + static_cast<double>(std::count(text.begin(), text.end(), '\n')));
}

void RasterSurface::SetFont(const std::string& name, double points, bool bold) {
  FontName = name;
  FontPoints = points;
  FontBold = bold;
}

// Each target pixel is met once, so no mask is needed. Mode and the current position play no part.
void RasterSurface::PaintPicture(const Bitmap& picture, double x, double y, RasterOp rop) {
  int x0 = PixelX(x), y0 = PixelY(y);
  for (int j = 0; j < picture.Height; ++j) {
    int py = y0 + j;
    if (py < 0 || py >= Raster.Height) continue;
    for (int i = 0; i < picture.Width; ++i) {
      int px = x0 + i;
      if (px < 0 || px >= Raster.Width) continue;
      uint32_t src = picture.At(i, j) & 0xFFFFFF;
      uint32_t& dst = Raster.At(px, py);
      switch (rop) {
        case RasterOp::Copy:
          dst = src;
          break;
        case RasterOp::SourceInvert:
          dst = (dst ^ src) & 0xFFFFFF;
          break;
        case RasterOp::SourceAnd:
          dst &= src;
          break;
        case RasterOp::SourcePaint:
          dst = (dst | src) & 0xFFFFFF;
          break;
        case RasterOp::NotSourceCopy:
          dst = ~src & 0xFFFFFF;
          break;
      }
    }
  }
}

// Only the text position goes back to the top; the raster and the printed pieces carry on across
// pages.
void RasterSurface::NewPage() {
  CurrentX = 0;
  CurrentY = 0;
}

std::string RasterSurface::PrintedText() const {
  std::string out;
  for (const PrintedPiece& piece : Printed) {
    out += piece.Text;
    if (piece.Newline) out += '\n';
  }
  return out;
}

std::vector<std::string> RasterSurface::PrintedLines() const {
  std::vector<std::string> lines;
  std::string text = PrintedText(), line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A text ending in a newline adds no empty last line, but empty lines within it are kept:
  // "a\n\nb" gives "a", "" and "b".
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The comparison uses the present BackColour, so changing it after a clear makes the old
// background count as ink.
int RasterSurface::InkPixels() const {
  uint32_t back = BackColour & 0xFFFFFF;
  return static_cast<int>(std::count_if(Raster.Pixels.begin(), Raster.Pixels.end(),
                                        [back](uint32_t p) { return p != back; }));
}

}  // namespace cirvo
