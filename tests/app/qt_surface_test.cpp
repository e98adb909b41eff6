// The screen picture: raster operations, draw modes, line styles, text and pictures on a QImage.
#include "qt_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "qt_text.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

// Twips per device pixel at 96 dots per inch (1440 / 96). The tests give coordinates in twips, so
// x = 150 falls in pixel column 10 and a surface of 4500 x 3000 twips has 300 x 200 pixels.
constexpr double kTpp = 15;

// Everything of the picture that is not black or white, so that an inversion shows.
void PaintBackground(QtSurface& s) {
  // The caller may have left an inverting mode set; the background has to replace what lies under
  // it, or a second call would not give the same picture.
  s.Mode = DrawMode::Copy;
  s.FilledBox(0, 0, 3000, 1500, Rgb(10, 200, 30));
  s.FilledBox(1500, 750, 4500, 2250, Rgb(250, 120, 5));
  s.FilledBox(600, 1800, 2400, 2900, Rgb(128, 128, 128));
  // Text and shapes drawn without a colour of their own take this one, so it also decides the pen
  // of the calls that follow.
  s.ForeColour = kBlack;
  s.CurrentX = 3000;
  s.CurrentY = 300;
  s.Print("Grid 10mV");
}

// A sample of every drawing operation in the present draw mode.
void DrawEverything(QtSurface& s) {
  s.DrawWidth = 1;
  s.Style = LineStyle::Solid;
  s.Line(60, 90, 4400, 2800);
  s.Line(4400, 90, 60, 2800, Rgb(255, 0, 0));
  s.Style = LineStyle::Dot;
  s.Line(60, 1500, 4400, 1500);
  s.Style = LineStyle::Dash;
  s.Line(2200, 90, 2200, 2800, Rgb(0, 0, 255));
  s.Style = LineStyle::Solid;
  s.Box(300, 300, 1800, 1200);
  s.FilledBox(900, 600, 2700, 2100);
  s.Fill = FillStyle::Solid;
  s.FillColour = Rgb(0, 128, 255);
  s.Circle(3000, 1500, 600);
  s.Fill = FillStyle::Transparent;
  s.Circle(1200, 1500, 450, Rgb(200, 0, 200));
  s.PSet(3600, 2400);
  s.DrawWidth = 3;
  s.Line(150, 2700, 4200, 150);
  s.PSet(3900, 600);
  s.Box(2400, 300, 3300, 900);
  s.DrawWidth = 1;
}

// These modes undo themselves. With pen k, NOT (NOT (p XOR k) XOR k) is p again, and so are p XOR
// k XOR k and NOT NOT p. Copy and Blackness lose the old pixel and cannot be tested this way. An
// operation that touched a pixel a different number of times on its second run would show here.
TEST(QtSurface, DrawingTwiceInTheInvertingModesRestoresThePicture) {
  for (DrawMode mode : {DrawMode::NotXorPen, DrawMode::XorPen, DrawMode::Invert}) {
    QtSurface s(4500, 3000);
    PaintBackground(s);
    const Bitmap before = s.Snapshot();
    s.Mode = mode;
    DrawEverything(s);
    const Bitmap once = s.Snapshot();
    // Without this check a surface that draws nothing at all would pass the comparison below.
    EXPECT_NE(once.Pixels, before.Pixels) << "mode " << int(mode);
    DrawEverything(s);
    const Bitmap twice = s.Snapshot();
    size_t differing = 0;
    // Counting the differing pixels makes a failure report one number instead of two whole pixel
    // vectors.
    for (size_t i = 0; i < before.Pixels.size(); ++i)
      differing += twice.Pixels[i] != before.Pixels[i];
    EXPECT_EQ(differing, 0u) << "mode " << int(mode);
  }
}

// The same picture with every line's pixels set through the painter instead of on the picture.
class PainterOnlySurface : public QtSurface {
 public:
  using QtSurface::QtSurface;

 protected:
  // This override is the one difference between the two surfaces compared below, so a pixel that
  // differs there comes from the way a line was set.
  QImage* DirectPixels() override { return nullptr; }
};

// Lines set on the picture directly give the painter's pixels, byte for byte (the byte above
// the colour too), in every mode, colour, style and width, also at a zoom and over a picture
// whose pixels carry every kind of value.
TEST(QtSurface, LinesSetOnThePictureDirectlyAreThePaintersPixels) {
  const uint32_t pens[] = {kBlack, kWhite, Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0x12, 0x34, 0x56)};
  for (double zoom : {1.0, 2.0}) {
    QtSurface direct(4500, 3000);
    PainterOnlySurface painter(4500, 3000);
    // 300 x 200 pixels is the size of the whole picture at 15 twips per pixel, so at zoom 1 the
    // noise covers it from edge to edge.
    Bitmap noise(300, 200);
    uint32_t x = 12345;
    for (uint32_t& pixel : noise.Pixels) {
      // A linear congruential generator with a fixed seed, wrapping in 32 bits, gives the same
      // noise on each run. The shift drops the low bits, which repeat after short periods, and
      // leaves 24 bits of colour with a zero byte above them.
      x = x * 1103515245u + 12345u;
      pixel = (x >> 8) & 0xFFFFFF;
    }
    int lines = 0;
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (QtSurface* s : {static_cast<QtSurface*>(&direct), static_cast<QtSurface*>(&painter)}) {
      s->SetZoom(zoom);
      s->PaintPicture(noise, 0, 0);
      PaintBackground(*s);
      // The coordinates are computed from this counter, so it starts again for the second surface;
      // otherwise the two would draw different lines. It reaches 225: 5 modes x 3 styles x 3
      // widths x 5 pens.
      lines = 0;
      for (DrawMode mode : {DrawMode::Copy, DrawMode::NotXorPen, DrawMode::XorPen, DrawMode::Invert,
                            DrawMode::Blackness}) {
        s->Mode = mode;
        for (LineStyle style : {LineStyle::Solid, LineStyle::Dash, LineStyle::Dot}) {
          s->Style = style;
          for (int width : {1, 2, 3}) {
            s->DrawWidth = width;
            for (uint32_t pen : pens) {
              // Multiples of k folded by fmod scatter the end points over the picture in many
              // directions. For lines = 100, k is 3700 and the line runs from (3700, 2400) to
              // (3900, 100).
              const double k = 37.0 * ++lines;
              s->Line(std::fmod(k, 4400), std::fmod(3 * k, 2900), std::fmod(7 * k, 4400),
                      std::fmod(11 * k, 2900), pen);
              // Nearly vertical: one pixel sideways over almost the full height, so the place of
              // that single step has to agree.
              s->Line(std::fmod(5 * k, 4400), 20, std::fmod(5 * k, 4400) + 15, 2980, pen);
              // Both ends lie outside the picture, to the left and to the right. The slope and the
              // dash pattern must come out the same after the line is cut at the edges.
              s->Line(-3000, std::fmod(k, 2900), 9000, std::fmod(k, 2900) + 450, pen);
              // First and last point coincide. The rule that the last point is not drawn would
              // leave nothing here, yet such a line still sets its pixel.
              s->Line(600, 600, 600, 600, pen);  // one pixel
            }
          }
        }
      }
      s->DrawWidth = 1;
      s->Style = LineStyle::Solid;
      // The loops end in Blackness, in which DrawEverything would ignore its colours, since it
      // draws in whatever mode it finds.
      s->Mode = DrawMode::Copy;
      DrawEverything(*s);
    }
    const QImage& a = direct.Image();
    const QImage& b = painter.Image();
    // The loop below takes its bounds from a and reads b with them, so a difference in size has to
    // stop the test here.
    ASSERT_EQ(a.size(), b.size());
    // Format_RGB32 holds a pixel in 32 bits, which is what allows a scan line to be read as
    // uint32_t. Comparing whole words includes the byte above the colour.
    ASSERT_EQ(a.format(), QImage::Format_RGB32);
    size_t differing = 0;
    for (int y = 0; y < a.height(); ++y) {
      const auto* ra = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
      const auto* rb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
      for (int xx = 0; xx < a.width(); ++xx) differing += ra[xx] != rb[xx];
    }
    EXPECT_EQ(differing, 0u) << "zoom " << zoom << ", " << lines << " lines each";
  }
}

// A picture that another image shares is drawn on through the painter: the copy keeps what
// it had, the picture gets the line.
TEST(QtSurface, ASharedPictureKeepsItsCopyApartFromTheLine) {
  QtSurface s(1500, 1500);
  s.FilledBox(0, 0, 1500, 1500, kWhite);
  // QImage shares its pixels between copies until one of them is changed. A line written straight
  // into the shared memory would turn up in this copy as well.
  const QImage copy = s.Image();
  s.Line(150, 750, 1350, 750, kBlack);
  EXPECT_EQ(s.Point(750, 750), kBlack);
  // The copy is addressed in pixels, not twips: 750 / 15 = 50 in both directions, the same spot
  // that was just read from the surface.
  EXPECT_EQ(FromQRgb(copy.pixel(50, 50)), kWhite);
}

// One row of the table below: drawing with pen in the given mode over a pixel of colour under must
// give expected.
struct ModeCase {
  DrawMode mode;
  uint32_t pen;
  uint32_t under;
  uint32_t expected;
};

// Checks the modes channel by channel. For pen 0x0F over 0x33, XorPen gives 0x3C and NotXorPen its
// complement 0xC3. Invert and Blackness ignore the pen, which is why their rows use pens that
// would show if they were mixed in.
TEST(QtSurface, DrawModesCombinePenAndPixel) {
  const ModeCase cases[] = {
      // pixel := NOT (pixel XOR pen): a black pen inverts, a white pen leaves the pixel alone.
      {DrawMode::NotXorPen, kBlack, Rgb(10, 200, 30), Rgb(245, 55, 225)},
      {DrawMode::NotXorPen, kBlack, kWhite, kBlack},
      {DrawMode::NotXorPen, kWhite, Rgb(10, 200, 30), Rgb(10, 200, 30)},
      {DrawMode::NotXorPen, Rgb(0x0F, 0xF0, 0x55), Rgb(0x33, 0x33, 0x33), Rgb(0xC3, 0x3C, 0x99)},
      {DrawMode::XorPen, Rgb(0x0F, 0xF0, 0x55), Rgb(0x33, 0x33, 0x33), Rgb(0x3C, 0xC3, 0x66)},
      {DrawMode::Invert, Rgb(1, 2, 3), Rgb(10, 200, 30), Rgb(245, 55, 225)},
      {DrawMode::Blackness, kWhite, Rgb(10, 200, 30), kBlack},
      {DrawMode::Copy, Rgb(1, 2, 3), Rgb(10, 200, 30), Rgb(1, 2, 3)},
  };
  for (const ModeCase& c : cases) {
    QtSurface s(1500, 1500);
    // The ground is laid before the mode is set, while the new surface still copies; under the
    // tested mode it would be combined with white.
    s.FilledBox(0, 0, 1500, 1500, c.under);
    s.Mode = c.mode;
    // The box, the point and the line keep clear of one another. Where two of them met, an
    // inverting mode would be applied twice and give back the old colour.
    s.FilledBox(300, 300, 900, 900, c.pen);
    s.PSet(1200, 1200, c.pen);
    s.Line(150, 1050, 1350, 1050, c.pen);
    EXPECT_EQ(s.Point(600, 600), c.expected) << "mode " << int(c.mode);
    EXPECT_EQ(s.Point(1200, 1200), c.expected) << "mode " << int(c.mode);
    EXPECT_EQ(s.Point(750, 1050), c.expected) << "mode " << int(c.mode);
    // This spot lies outside all three shapes and shows that the mode changes nothing beyond what
    // is drawn.
    EXPECT_EQ(s.Point(1200, 300), c.under) << "mode " << int(c.mode);
  }
}

TEST(QtSurface, PointReadsBackWhatWasSetAndBackColourOutside) {
  QtSurface s(1500, 1500);
  s.PSet(150, 300, Rgb(12, 34, 56));
  EXPECT_EQ(s.Point(150, 300), Rgb(12, 34, 56));
  // One device pixel is 15 twips: the neighbours are untouched.
  EXPECT_EQ(s.Point(165, 300), kWhite);
  EXPECT_EQ(s.Point(150, 315), kWhite);
  s.BackColour = Rgb(1, 2, 3);
  // x = -30 is two pixels left of the picture, and y = 1500 below is row 100, the first past the
  // last row 99. Both read as BackColour instead of failing.
  EXPECT_EQ(s.Point(-30, 300), Rgb(1, 2, 3));
  EXPECT_EQ(s.Point(150, 1500), Rgb(1, 2, 3));
  // Cls fills the picture with the present BackColour, not with white, and moves the text position
  // back to the origin.
  s.Cls();
  EXPECT_EQ(s.Point(150, 300), Rgb(1, 2, 3));
  EXPECT_EQ(s.CurrentX, 0);
  EXPECT_EQ(s.CurrentY, 0);
}

TEST(QtSurface, LinesAndBoxesCoverTheirPixels) {
  QtSurface s(3000, 1500);
  s.Line(150, 150, 1500, 150);  // pixels 10..100 of row 10
  EXPECT_EQ(s.Point(150, 150), kBlack);
  EXPECT_EQ(s.Point(1200, 150), kBlack);
  EXPECT_EQ(s.Point(135, 150), kWhite);
  EXPECT_EQ(s.Point(1530, 150), kWhite);
  // Drawing a line moves the current position to its end point.
  EXPECT_EQ(s.CurrentX, 1500);
  // Unlike a line, a box includes its second corner: (2700, 1200) is black. The middle stays white
  // because Box draws the outline alone.
  s.Box(1800, 300, 2700, 1200);
  EXPECT_EQ(s.Point(1800, 300), kBlack);
  EXPECT_EQ(s.Point(2700, 1200), kBlack);
  EXPECT_EQ(s.Point(2250, 1200), kBlack);
  EXPECT_EQ(s.Point(2250, 750), kWhite);
  // Both corners belong to the filled box. 300 to 600 twips covers pixel columns 20 to 40, and 615
  // is column 41, the first one outside.
  s.FilledBox(300, 600, 600, 900, Rgb(9, 9, 9));
  EXPECT_EQ(s.Point(300, 600), Rgb(9, 9, 9));
  EXPECT_EQ(s.Point(600, 900), Rgb(9, 9, 9));
  EXPECT_EQ(s.Point(615, 900), kWhite);
}

// Leaving out the last point lets lines be joined end to end without setting the shared pixel
// twice. The cases run along both axes and on a slant, in opposite directions, so that an end
// chosen by sorting the coordinates would be noticed.
TEST(QtSurface, LinesCoverTheirFirstPointButNotTheirLastWhicheverWayTheyRun) {
  struct Case {
    double x1, y1, x2, y2;
  } cases[] = {{150, 150, 1500, 150}, {1500, 150, 150, 150},  {600, 1200, 600, 150},
               {600, 150, 600, 1200}, {1500, 1200, 300, 300}, {300, 1200, 1500, 300}};
  for (const Case& c : cases) {
    QtSurface s(3000, 1500);
    s.Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(s.Point(c.x1, c.y1), kBlack) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    EXPECT_EQ(s.Point(c.x2, c.y2), kWhite) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
  // A trace down to a peak and up again: the peak pixel is drawn once, in an inverting mode too.
  QtSurface s(3000, 1500);
  // The first line leaves the peak out and the second starts on it, so the black pen inverts that
  // white pixel once. Drawn by both lines it would be white again.
  s.Mode = DrawMode::NotXorPen;
  s.Line(150, 150, 600, 1200);
  s.Line(600, 1200, 1050, 150);
  EXPECT_EQ(s.Point(600, 1200), kBlack);
  EXPECT_EQ(s.Point(150, 150), kBlack);
  EXPECT_EQ(s.Point(1050, 150), kWhite);
}

TEST(QtSurface, DottedAndDashedLinesFollowTheirPattern) {
  // Dot: one pixel drawn, two skipped; dash: six drawn, three skipped (as the test surface).
  struct Case {
    LineStyle style;
    // Tells whether the pixel i steps from the line's start is drawn. The lambdas capture nothing,
    // so they convert to plain function pointers.
    bool (*draws)(int);
  } cases[] = {{LineStyle::Solid, [](int) { return true; }},
               {LineStyle::Dot, [](int i) { return i % 3 == 0; }},
               {LineStyle::Dash, [](int i) { return i % 9 < 6; }}};
  for (const Case& c : cases) {
    QtSurface s(3300, 300);
    s.Style = c.style;
    // Runs from pixel 10 to pixel 210, which gives 200 drawn steps numbered from the first point.
    // With dashes, steps 0 to 5 are black, 6 to 8 white, and 9 starts over.
    s.Line(150, 150, 150 + 200 * kTpp, 150);
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(s.Point(150 + i * kTpp, 150), c.draws(i) ? kBlack : kWhite)
          << "style " << int(c.style) << " pixel " << i;
    }
    // Step 200 is in the drawn part of the dash pattern (200 % 9 = 2), so for dashes and solid
    // lines white here can only come from leaving out the end point. For dots, 200 % 3 = 2 is a
    // gap anyway.
    EXPECT_EQ(s.Point(150 + 200 * kTpp, 150), kWhite) << "the last point is not drawn";
  }
}

TEST(QtSurface, FilledCircleUsesFillColourInsideAndLineColourOnTheRim) {
  QtSurface s(3000, 3000);
  s.Fill = FillStyle::Solid;
  s.FillColour = Rgb(0, 0, 255);
  s.Circle(1500, 1500, 900, Rgb(255, 0, 0));
  EXPECT_EQ(s.Point(1500, 1500), Rgb(0, 0, 255));
  // The rim lies at the centre plus the radius: 1500 + 900 = 2400.
  EXPECT_EQ(s.Point(2400, 1500), Rgb(255, 0, 0));
  EXPECT_EQ(s.Point(300, 300), kWhite);
  // The smaller circle lies inside the filled one. Its rim is drawn over the fill, and the centre
  // stays blue because a transparent fill leaves the inside alone.
  s.Fill = FillStyle::Transparent;
  s.Circle(1500, 1500, 450, Rgb(0, 255, 0));
  EXPECT_EQ(s.Point(1950, 1500), Rgb(0, 255, 0));
  EXPECT_EQ(s.Point(1500, 1500), Rgb(0, 0, 255));
}

// A 41 x 41 symbol as the image list holds it: white strokes on black.
Bitmap Symbol() {
  // The background has to be black: SourceInvert is an XOR, so black source pixels leave the
  // picture alone and white ones invert it.
  Bitmap b(41, 41, kBlack);
  for (int x = 0; x < 41; ++x) b.At(x, 20) = kWhite;  // a wire across the cell
  for (int y = 10; y < 30; ++y) b.At(20, y) = kWhite;
  return b;
}

TEST(QtSurface, SourceInvertShowsStrokesBlackAndASecondPaintRemovesThem) {
  QtSurface s(1500, 1500);
  PaintBackground(s);
  const Bitmap before = s.Snapshot();
  // Gives the symbol white ground. It covers pixels 20 to 61, a little more than the symbol's 20
  // to 60.
  s.FilledBox(300, 300, 915, 915, kWhite);
  const Bitmap white = s.Snapshot();
  s.PaintPicture(Symbol(), 300, 300, RasterOp::SourceInvert);
  EXPECT_EQ(s.Point(300, 300 + 20 * kTpp), kBlack);  // stroke at the left edge
  EXPECT_EQ(s.Point(300 + 40 * kTpp, 600), kBlack);  // and the right edge
  EXPECT_EQ(s.Point(300 + 20 * kTpp, 300 + 12 * kTpp), kBlack);
  EXPECT_EQ(s.Point(300 + 5 * kTpp, 300 + 5 * kTpp), kWhite);  // untouched background
  // XOR with the same picture at the same place cancels the first paint exactly.
  s.PaintPicture(Symbol(), 300, 300, RasterOp::SourceInvert);
  EXPECT_EQ(s.Snapshot().Pixels, white.Pixels);
  // On coloured pixels the strokes invert them.
  s.Cls();
  // Cleared and painted afresh, the surface again holds the picture saved in before, which the
  // last comparison relies on.
  PaintBackground(s);
  s.PaintPicture(Symbol(), 0, 0, RasterOp::SourceInvert);
  // The left end of the wire lies on the first background box: (10, 200, 30) XOR 255 in each
  // channel is (245, 55, 225).
  EXPECT_EQ(s.Point(0, 20 * kTpp), Rgb(245, 55, 225));
  s.PaintPicture(Symbol(), 0, 0, RasterOp::SourceInvert);
  EXPECT_EQ(s.Snapshot().Pixels, before.Pixels);
}

// The colours differ in enough bits to tell the operations apart. In the red channel, 0x33 with
// source 0x0F gives 0x3C for XOR, 0x03 for AND, 0x3F for OR and 0xF0 for the inverted source,
// which ignores the destination.
TEST(QtSurface, RasterOperationsOfPictures) {
  struct Case {
    RasterOp op;
    uint32_t dest, source, expected;
  } cases[] = {
      {RasterOp::Copy, Rgb(0x33, 0x33, 0x33), Rgb(0x0F, 0xF0, 0x55), Rgb(0x0F, 0xF0, 0x55)},
      {RasterOp::SourceInvert, Rgb(0x33, 0x33, 0x33), Rgb(0x0F, 0xF0, 0x55), Rgb(0x3C, 0xC3, 0x66)},
      {RasterOp::SourceAnd, Rgb(0x33, 0x33, 0x33), Rgb(0x0F, 0xF0, 0x55), Rgb(0x03, 0x30, 0x11)},
      {RasterOp::SourcePaint, Rgb(0x33, 0x33, 0x33), Rgb(0x0F, 0xF0, 0x55), Rgb(0x3F, 0xF3, 0x77)},
      {RasterOp::NotSourceCopy, Rgb(0x33, 0x33, 0x33), Rgb(0x0F, 0xF0, 0x55),
       Rgb(0xF0, 0x0F, 0xAA)},
  };
  for (const Case& c : cases) {
    QtSurface s(600, 600);
    s.FilledBox(0, 0, 600, 600, c.dest);
    s.PaintPicture(Bitmap(2, 2, c.source), 150, 150, c.op);
    EXPECT_EQ(s.Point(150, 150), c.expected) << int(c.op);
    EXPECT_EQ(s.Point(165, 165), c.expected) << int(c.op);
    // 150 and 165 twips are pixels 10 and 11, so 180 is the first pixel past the picture.
    EXPECT_EQ(s.Point(180, 180), c.dest) << int(c.op);  // the picture is 2 x 2 pixels
  }
}

// Counts the pixels that are not white by reading one point per pixel. The right and bottom edges
// are excluded. The count means ink only on white paper, and points off the surface read as
// BackColour.
int InkIn(const QtSurface& s, double x1, double y1, double x2, double y2) {
  int ink = 0;
  for (double y = y1; y < y2; y += kTpp)
    for (double x = x1; x < x2; x += kTpp) ink += s.Point(x, y) != kWhite;
  return ink;
}

TEST(QtSurface, PrintDrawsTextAtTheTextPositionAndWhiteTextErasesIt) {
  QtSurface s(6000, 1500);
  s.SetFont("Times New Roman", 8.25, false);
  const Bitmap blank = s.Snapshot();
  s.CurrentX = 600;
  s.CurrentY = 300;
  const double width = s.TextWidth("R1 10k");
  const double height = s.TextHeight("R1 10k");
  // 8.25 points is 165 twips; a line is somewhat more.
  EXPECT_GT(height, 150);
  EXPECT_LT(height, 300);
  EXPECT_GT(width, 400);
  s.Print("R1 10k");
  // Print leaves the position at the end of the text on the same line, so a following Print
  // carries on there.
  EXPECT_DOUBLE_EQ(s.CurrentX, 600 + width);
  EXPECT_EQ(s.CurrentY, 300);
  const int ink = InkIn(s, 600, 300, 600 + width, 300 + height);
  EXPECT_GT(ink, 20);
  // The whole surface holds no more ink than the measured box, so TextWidth and TextHeight enclose
  // what is drawn.
  EXPECT_EQ(InkIn(s, 0, 0, 6000, 1500), ink) << "ink outside the text's box";
  // The text is never inverted: printing it again in any draw mode leaves it black.
  s.Mode = DrawMode::NotXorPen;
  s.CurrentX = 600;
  // The second argument ends the line: x returns to 0 and y moves down by one text height.
  // CurrentY was still 300, so this text lands exactly on the first.
  s.Print("R1 10k", true);
  EXPECT_EQ(s.CurrentX, 0);
  EXPECT_DOUBLE_EQ(s.CurrentY, 300 + height);
  EXPECT_EQ(InkIn(s, 600, 300, 600 + width, 300 + height), ink);
  s.ForeColour = kWhite;
  // Ending the line moved the position, so both coordinates are set again to hit the same pixels.
  s.CurrentX = 600;
  s.CurrentY = 300;
  s.Print("R1 10k");
  // Equality with the blank picture also rules out blended edges: white blended over a grey edge
  // pixel would leave some grey behind.
  EXPECT_EQ(s.Snapshot().Pixels, blank.Pixels);
}

TEST(QtSurface, TextOfSeveralLinesStartsEachLineAtTheLeftEdge) {
  QtSurface s(6000, 1500);
  const double line = s.TextHeight("x");
  EXPECT_DOUBLE_EQ(s.TextHeight("a\nb\nc"), 3 * line);
  // The width of a text of several lines is that of its widest line, here the first.
  EXPECT_DOUBLE_EQ(s.TextWidth("Probe 1\nV"), s.TextWidth("Probe 1"));
  s.CurrentX = 3000;
  s.CurrentY = 150;
  // The pair \r\n counts as one line break. The second line begins at x = 0, not at the 3000 where
  // the first one started.
  s.Print("first\r\nsecond");
  EXPECT_DOUBLE_EQ(s.CurrentY, 150 + line);
  EXPECT_DOUBLE_EQ(s.CurrentX, s.TextWidth("second"));
  EXPECT_GT(InkIn(s, 3000, 150, 6000, 150 + line), 10);  // "first" where the position was
  EXPECT_GT(InkIn(s, 0, 150 + line, s.TextWidth("second"), 150 + 2 * line), 10);
  EXPECT_EQ(InkIn(s, 0, 150, 2900, 150 + line), 0);
}

TEST(QtSurface, BoldAndLargerFontsAreWider) {
  QtSurface s(6000, 1500);
  s.SetFont("Courier New", 9, false);
  const double normal = s.TextWidth("Trace  Y/div");
  s.SetFont("Courier New", 9, true);
  // Not strictly greater, because in a fixed-pitch face bold characters can have the same advance
  // as normal ones.
  EXPECT_GE(s.TextWidth("Trace  Y/div"), normal);
  s.SetFont("Courier New", 18, false);
  // Twice the size should give about twice the width; the tolerance leaves room for advances
  // rounded differently at the two sizes.
  EXPECT_NEAR(s.TextWidth("Trace  Y/div"), 2 * normal, 0.25 * normal);
}

TEST(QtSurface, ResizeKeepsTheDrawingAndSnapshotHasTheSize) {
  QtSurface s(1500, 750);
  EXPECT_EQ(s.ScaleWidth(), 1500);
  EXPECT_EQ(s.ScaleHeight(), 750);
  s.PSet(300, 300, Rgb(5, 6, 7));
  // Resize takes pixels while the scale is in twips: 200 pixels x 15 = 3000. The old picture was
  // 100 x 50 pixels, so (2500, 1500) below lies in the added area and must be white.
  s.Resize(200, 120);
  EXPECT_EQ(s.ScaleWidth(), 3000);
  EXPECT_EQ(s.Point(300, 300), Rgb(5, 6, 7));
  EXPECT_EQ(s.Point(2500, 1500), kWhite);
  const Bitmap b = s.Snapshot();
  EXPECT_EQ(b.Width, 200);
  EXPECT_EQ(b.Height, 120);
  EXPECT_EQ(b.At(20, 20), Rgb(5, 6, 7));
}

TEST(QtSurface, OtherScreenScales) {
  // The third argument is twips per pixel: 1440 / 12 = 120 dots per inch. 1200 twips then make 100
  // pixels, and (120, 240) is pixel (10, 20).
  QtSurface s(1200, 1200, 12);  // 120 dots per inch
  EXPECT_EQ(s.Snapshot().Width, 100);
  s.PSet(120, 240, kBlack);
  EXPECT_EQ(s.Snapshot().At(10, 20), kBlack);
}

// A plot may hand over points far off the picture, or not numbers at all.
TEST(QtSurface, FarOffAndNonNumericCoordinatesDrawWhatIsVisible) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  QtSurface s(3000, 1500);
  // From a visible point straight up to y = -1e30: the visible part is a vertical line.
  s.Line(1500, 1200, 1500, -1e30);
  EXPECT_EQ(s.Point(1500, 1200), kBlack);
  EXPECT_EQ(s.Point(1500, 15), kBlack);
  EXPECT_EQ(s.Point(1500, 0), kBlack);
  EXPECT_EQ(s.Point(1515, 600), kWhite);
  // The position keeps the end point as it was given, not the point where the line was cut.
  EXPECT_EQ(s.CurrentY, -1e30);
  // A slanted line whose far end lies 1e30 twips away keeps its direction on the picture.
  s.Line(0, 750, 1e30, 750 + 1e30);  // 45 degrees down
  EXPECT_EQ(s.Point(300, 1050), kBlack);
  EXPECT_EQ(s.Point(600, 1350), kBlack);
  // Only the top edge lies within the picture. The points checked are in its last row (1485 / 15 =
  // 99) and last column (2985 / 15 = 199).
  s.FilledBox(-1e300, 1400, 1e300, 1e300, Rgb(1, 2, 3));
  EXPECT_EQ(s.Point(0, 1485), Rgb(1, 2, 3));
  EXPECT_EQ(s.Point(2985, 1400), Rgb(1, 2, 3));
  const Bitmap before = s.Snapshot();
  // From here on the calls have a coordinate or radius that is not finite, and they must leave the
  // picture as it is. An infinite end is thus treated differently from a merely huge one such as
  // 1e30.
  s.Line(nan, 100, 200, 300);
  s.Line(100, 100, inf, 300);
  s.Box(nan, nan, nan, nan);
  s.Circle(nan, 750, 300);
  s.Circle(1500, 750, inf);
  s.PSet(nan, inf);
  s.CurrentX = nan;
  s.CurrentY = -inf;
  s.Print("lost");
  s.PaintPicture(Symbol(), nan, 1e300, RasterOp::SourceInvert);
  EXPECT_EQ(s.Snapshot().Pixels, before.Pixels);
}

// The test surface that the core's tests draw on shows the same pixels as the screen.
TEST(QtSurface, AgreesPixelForPixelWithTheTestSurface) {
  // Takes the base class, so one sequence of calls drives both surfaces. Cls comes first so that
  // they start from the same cleared picture.
  auto draw = [](Surface& s) {
    s.Cls();
    s.FilledBox(0, 0, 2000, 1000, Rgb(10, 200, 30));
    for (DrawMode mode : {DrawMode::Copy, DrawMode::NotXorPen, DrawMode::XorPen}) {
      s.Mode = mode;
      s.Style = LineStyle::Solid;
      s.Line(60, 90, 4000, 90);
      s.Line(75, 300, 75, 2900, Rgb(0, 0, 255));
      s.Line(200, 200, 3000, 2000);
      s.Line(3000, 200, 200, 2500, Rgb(255, 0, 0));
      s.Line(4000, 2900, 100, 2800);
      s.Line(1000, 1000, 1000, 1000);
      s.Style = LineStyle::Dot;
      s.Line(60, 1500, 4400, 1500);
      s.Style = LineStyle::Dash;
      s.Line(2200, 90, 2200, 2800);
      s.Style = LineStyle::Solid;
      s.Box(300, 300, 1800, 1200);
      // 910 and 620 are not multiples of 15 (60.67 and 41.33 pixels), so both surfaces must also
      // turn fractions into pixels the same way.
      s.FilledBox(910, 620, 2700, 2100);
      s.PSet(3600, 2400);
      s.DrawWidth = 3;
      s.PSet(3900, 600);
      s.Line(600, 2700, 4200, 2700);
      s.Line(4200, 300, 600, 2000);
      s.Box(3300, 2100, 4200, 2850);
      s.DrawWidth = 1;
      // The shift by int(mode) whole pixels keeps the symbols of different modes from lying
      // exactly on top of each other, where a second paint would cancel the first.
      s.PaintPicture(Symbol(), 3000 + 15 * int(mode), 1200, RasterOp::SourceInvert);
    }
  };
  QtSurface screen(4500, 3000);
  RecordingSurface test(4500, 3000);
  draw(screen);
  draw(test);
  const Bitmap a = screen.Snapshot();
  // The loop indexes the test raster with the screen's size, so the sizes must match before it
  // runs.
  ASSERT_EQ(a.Width, test.Raster.Width);
  ASSERT_EQ(a.Height, test.Raster.Height);
  int differing = 0;
  // differing goes up only for pixels that differ, since the comparison comes first in the
  // condition. The first ten are reported with their colours in hexadecimal, and the rest are just
  // counted.
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (a.At(x, y) != test.Raster.At(x, y) && differing++ < 10)
        ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " screen " << a.At(x, y)
                      << " test " << test.Raster.At(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace cirvo
