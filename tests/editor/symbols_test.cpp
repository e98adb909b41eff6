/*
 * Checks the symbol pictures, the toolbar picture and the PBM reader behind them. One shared set
 * is loaded from the source tree, and most tests read its pixels directly or paint them on a
 * recording surface with source invert, the way the editor canvas does. Symbol pictures keep
 * strokes white on black so that inverting a white canvas turns them black, while the toolbar is
 * black on white. The last tests feed the reader broken bytes and damaged folders, and check that
 * a failed read or load leaves the old data in place.
 */
#include "editor/symbols.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "support/recording_surface.h"

namespace cirvo {
namespace {

namespace fs = std::filesystem;

constexpr int kLast = kSymbolPixels - 1;  // 40
constexpr int kMid = 20;

const std::string kSourceSymbols = std::string(CIRVO_SOURCE_DIR) + "/data/symbols";
const std::string kBuiltSymbols = std::string(CIRVO_BINARY_DIR) + "/symbols";

// Loaded on first use and then shared, so the tests get it as const, and one that calls `Load`
// again must work on a copy. A load error is reported in the test that happens to call this first.
const SymbolSet& Symbols() {
  static const SymbolSet set = [] {
    SymbolSet s;
    std::string error;
    EXPECT_TRUE(s.Load(kSourceSymbols, error)) << error;
    return s;
  }();
  return set;
}

bool Stroke(const Bitmap& b, int x, int y) {
  return b.At(x, y) == kWhite;
}

int StrokeCount(const Bitmap& b) {
  int n = 0;
  for (uint32_t p : b.Pixels) n += p == kWhite;
  return n;
}

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// The outer frame only, returned as a set, so that a comparison catches missing and extra edge
// pixels alike.
PixelSet EdgeStrokes(const Bitmap& b) {
  PixelSet edge;
  for (int y = 0; y <= kLast; ++y)
    for (int x = 0; x <= kLast; ++x)
      if ((x == 0 || y == 0 || x == kLast || y == kLast) && Stroke(b, x, y)) edge.insert({x, y});
  return edge;
}

// A fresh temporary folder, removed again at the end of the test.
struct TempFolder {
  fs::path Path;
  TempFolder() {
    // The name depends only on the seed and the running test, so two of these in one test share a
    // path. The constructor empties that path, so one object must be gone before the next is made;
    // the blocks in the load test see to that.
    Path = fs::temp_directory_path() /
           ("cirvo_symbols_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TempFolder() {
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor.
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  void CopySymbols() const {
    for (const auto& e : fs::directory_iterator(kSourceSymbols))
      if (e.path().extension() == ".pbm") fs::copy_file(e.path(), Path / e.path().filename());
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path / name, std::ios::binary | std::ios::trunc) << bytes;
  }
};

TEST(Symbols, EveryPictureLoadsAt41By41InTheStoredForm) {
  for (const std::string& folder : {kSourceSymbols, kBuiltSymbols}) {
    SymbolSet s;
    std::string error;
    ASSERT_TRUE(s.Load(folder, error)) << folder << ": " << error;
    EXPECT_TRUE(error.empty());
    for (int i = 1; i <= kSymbolCount; ++i) {
      const Bitmap& b = s.MySymbols[i];
      ASSERT_EQ(b.Width, 41) << i;
      ASSERT_EQ(b.Height, 41) << i;
      for (uint32_t p : b.Pixels) ASSERT_TRUE(p == kWhite || p == kBlack) << i;
      EXPECT_GT(StrokeCount(b), 0) << i;
      // Picture 25 has all its pixels set, so the check against a solid picture must leave it out.
      if (i != 25) {
        EXPECT_LT(StrokeCount(b), 41 * 41) << i << " is solid";
      }
    }
    EXPECT_EQ(s.Toolbar.Width, 47);
    EXPECT_EQ(s.Toolbar.Height, 313);
    // The copies beside the program are the pictures of the source tree.
    if (folder == kBuiltSymbols) {
      for (int i = 1; i <= kSymbolCount; ++i)
        EXPECT_EQ(s.MySymbols[i].Pixels, Symbols().MySymbols[i].Pixels) << i;
    }
  }
}

TEST(Symbols, UprightPicturesAreTheHorizontalOnesTurnedAQuarterClockwise) {
  const auto& p = Symbols().MySymbols;
  for (int i = 1; i <= 12; ++i) {
    // The upright diode is turned the other way: its first pin is its lower end, so it conducts
    // upwards and its triangle points up.
    bool counterClockwise = i == 5;
    for (int y = 0; y <= kLast; ++y)
      for (int x = 0; x <= kLast; ++x) {
        // Clockwise, the left terminal (0, 20) lands on (20, 0), the top: for x = 20, y = 0 the
        // source is At(0, 40 - 20). With the diode's formula the same pixel lands on (20, 40), the
        // bottom.
        uint32_t turned = counterClockwise ? p[i].At(kLast - y, kLast - x) : p[i].At(y, kLast - x);
        ASSERT_EQ(p[12 + i].At(x, y), turned)
            << "picture " << 12 + i << " at (" << x << ", " << y << ")";
      }
  }
}

TEST(Symbols, UprightDiodePointsUp) {
  // Going down the picture, the first wide row is the bar; the triangle's tip follows right under
  // it, so the rows after the bar are narrow. (Pointing down, the first wide row is the base.)
  const Bitmap& d = Symbols().MySymbols[17];
  auto rowInk = [&](int y) {
    int n = 0;
    for (int x = 0; x <= kLast; ++x) n += d.At(x, y) != 0 ? 1 : 0;
    return n;
  };
  // Skips the lead, which is at most 3 pixels wide. The search starts at row 1, below the terminal
  // pixel on the edge.
  int y = 1;
  while (y < kLast && rowInk(y) <= 3) ++y;
  // Without this check, a picture with no wide row would run on to row 40 and pass the last
  // comparison on its bare lead.
  ASSERT_LT(y, kLast);
  int barWidth = rowInk(y);
  while (y < kLast && rowInk(y) == barWidth) ++y;
  EXPECT_LE(rowInk(y), 3) << "the bar of an upright diode belongs at its upper end";
}

TEST(Symbols, PictureTwentyFiveIsEveryPixelSet) {
  EXPECT_EQ(StrokeCount(Symbols().MySymbols[25]), 41 * 41);
}

TEST(Symbols, SubcircuitPicturesStartAsTheDefaultFourPinSymbol) {
  const auto& p = Symbols().MySymbols;
  // 26 to 31 belong to subcircuits 1 to 6, so a fresh set shows the four-pin default for them
  // until their own symbols are stored.
  for (int k = 26; k <= 31; ++k) EXPECT_EQ(p[k].Pixels, p[33].Pixels) << k;
  // 34 is 33 with the two side leads added.
  int added = 0;
  for (int y = 0; y <= kLast; ++y)
    for (int x = 0; x <= kLast; ++x) {
      if (Stroke(p[33], x, y)) {
        EXPECT_TRUE(Stroke(p[34], x, y)) << x << "," << y;
      }
      if (Stroke(p[34], x, y) && !Stroke(p[33], x, y)) {
        EXPECT_EQ(y, kMid);
        ++added;
      }
    }
  EXPECT_GT(added, 10);
}

// Leads must reach the cell edge exactly at the terminal pixels and nowhere else, since the
// 41-pixel pictures of neighbouring cells share their edge pixels.
TEST(Symbols, LeadsMeetTheEdgesAtTheTerminalPixels) {
  const PixelSet leftRight{{0, kMid}, {kLast, kMid}};
  const PixelSet left{{0, kMid}};
  const PixelSet topBottom{{kMid, 0}, {kMid, kLast}};
  const PixelSet top{{kMid, 0}};
  const PixelSet corners{{0, 0}, {kLast, 0}, {0, kLast}, {kLast, kLast}};
  PixelSet cornersAndSides = corners;
  cornersAndSides.insert(leftRight.begin(), leftRight.end());
  struct Case {
    int first, last;
    const PixelSet* terminals;
  };
  // Pictures 1 to 34 are all listed except 25, whose solid frame would touch the edges everywhere.
  const Case cases[] = {
      {1, 9, &leftRight},   {10, 11, &left},
      {12, 12, &leftRight},  // horizontal elements
      {13, 21, &topBottom}, {22, 23, &top},
      {24, 24, &topBottom},                        // upright elements
      {26, 31, &corners},   {32, 32, &leftRight},  // subcircuit symbols
      {33, 33, &corners},   {34, 34, &cornersAndSides},
  };
  for (const Case& c : cases)
    for (int i = c.first; i <= c.last; ++i) {
      const Bitmap& b = Symbols().MySymbols[i];
      EXPECT_EQ(EdgeStrokes(b), *c.terminals) << "picture " << i;
      // Each terminal pixel continues into the picture.
      for (auto [x, y] : *c.terminals) {
        // Looks for a stroke among the neighbours that lie strictly inside the frame. For a corner
        // such as (0, 0) that leaves only (1, 1), so the lead there must run diagonally.
        bool inward = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx > 0 && ny > 0 && nx < kLast && ny < kLast && Stroke(b, nx, ny)) inward = true;
          }
        EXPECT_TRUE(inward) << "picture " << i << " terminal (" << x << ", " << y << ")";
      }
    }
}

// The canvas of the editor: white, a dot at every grid node, pictures painted with source invert
// at the cell corners of their locators.
struct Canvas {
  RecordingSurface s{6000, 4200};
  Canvas() {
    s.Cls();
    // The dots matter for the parity of source invert. At a node the dot makes the pixel black,
    // the first picture's terminal turns it white and the second turns it black again. Without the
    // dot, two leads meeting there would leave a white gap.
    for (int x = 300; x < 6000; x += 600)
      for (int y = 600; y < 4200; y += 600) s.PSet(x, y, kBlack);
  }
  // Placed so that the left terminal falls on a node: column 3, row 3 paints at (1500, 1500),
  // pixel (100, 100), and terminal (0, 20) comes to (100, 120).
  void Horizontal(int index, int col, int row) {
    s.PaintPicture(Symbols().MySymbols[index], 600 * col - 300, 600 * row - 300,
                   RasterOp::SourceInvert);
  }
  // The top terminal falls on the node here: column 3, row 2 paints at (1800, 1200), pixel (120,
  // 80), and terminal (20, 0) comes to (140, 80).
  void Vertical(int index, int col, int row) {
    s.PaintPicture(Symbols().MySymbols[index], 600 * col, 600 * row, RasterOp::SourceInvert);
  }
  bool Black(int px, int py) const { return s.Raster.At(px, py) == kBlack; }
  // The pixels from (x, y) two steps either way along a row or a column are black.
  void ExpectRowJoined(int px, int py, const std::string& what) const {
    // Five pixels centred on the node, so both leads and the shared pixel have to be black.
    for (int x = px - 2; x <= px + 2; ++x) EXPECT_TRUE(Black(x, py)) << what << " at x " << x;
  }
  void ExpectColumnJoined(int px, int py, const std::string& what) const {
    for (int y = py - 2; y <= py + 2; ++y) EXPECT_TRUE(Black(px, y)) << what << " at y " << y;
  }
};

TEST(Symbols, ElementsJoinTheWiresOfNeighbouringCells) {
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 32}) {
    Canvas c;  // wire, element, wire along row 3: nodes at pixels (100, 120) and (140, 120)
    c.Horizontal(1, 2, 3);
    c.Horizontal(k, 3, 3);
    c.Horizontal(1, 4, 3);
    c.ExpectRowJoined(100, 120, "left of " + std::to_string(k));
    c.ExpectRowJoined(140, 120, "right of " + std::to_string(k));
  }
  for (int k : {13, 14, 15, 16, 17, 18, 19, 20, 21, 24}) {
    Canvas c;  // wires above and below column 3: nodes at pixels (140, 80) and (140, 120)
    c.Vertical(13, 3, 1);
    c.Vertical(k, 3, 2);
    c.Vertical(13, 3, 3);
    c.ExpectColumnJoined(140, 80, "above " + std::to_string(k));
    c.ExpectColumnJoined(140, 120, "below " + std::to_string(k));
  }
  // These have a terminal on the left only, so there is no wire on the right and just one node to
  // check. The upright pair 22 and 23 below has its terminal at the top.
  for (int k : {10, 11}) {
    Canvas c;
    c.Horizontal(1, 2, 3);
    c.Horizontal(k, 3, 3);
    c.ExpectRowJoined(100, 120, "left of " + std::to_string(k));
  }
  for (int k : {22, 23}) {
    Canvas c;
    c.Vertical(13, 3, 1);
    c.Vertical(k, 3, 2);
    c.ExpectColumnJoined(140, 80, "above " + std::to_string(k));
  }
}

TEST(Symbols, HorizontalAndUprightElementsJoinAtACorner) {
  Canvas c;  // a resistor ending at node (140, 120), a capacitor going down from it
  c.Horizontal(2, 3, 3);
  // Painted at (1800, 1800), so its top terminal is pixel (140, 120), the same node as the right
  // end of the resistor.
  c.Vertical(15, 3, 3);
  EXPECT_TRUE(c.Black(140, 120));
  EXPECT_TRUE(c.Black(139, 120));
  EXPECT_TRUE(c.Black(140, 121));
}

TEST(Symbols, FourPinInstanceMeetsTheWiresAtItsCorners) {
  // A 4-pin instance in columns 3 and 4 of row 2 is drawn at (600 * 3 + 300, 1200): its corners
  // are the nodes (2100, 1200), (2700, 1200), (2100, 1800) and (2700, 1800).
  Canvas c;
  c.s.PaintPicture(Symbols().MySymbols[33], 2100, 1200, RasterOp::SourceInvert);
  c.Horizontal(1, 3, 2);  // wires into the left corners
  c.Horizontal(1, 3, 3);
  c.Horizontal(1, 5, 2);  // and out of the right ones
  c.Horizontal(1, 5, 3);
  // `inward` points from the corner into the instance: 1 at the left corners, -1 at the right
  // ones. Subtracting it gives a wire pixel, adding it gives a pixel of the symbol. For (180, 80)
  // the wire is at 181 and the lead at (179, 81).
  for (auto [px, py, inward] :
       {std::tuple{140, 80, 1}, {140, 120, 1}, {180, 80, -1}, {180, 120, -1}}) {
    EXPECT_TRUE(c.Black(px, py)) << px << "," << py;
    EXPECT_TRUE(c.Black(px - inward, py)) << "wire at " << px << "," << py;
    // the diagonal lead of the symbol
    int dy = py == 80 ? 1 : -1;
    EXPECT_TRUE(c.Black(px + inward, py + dy)) << "lead at " << px << "," << py;
  }
}

TEST(Symbols, SourceInvertTwiceRestoresTheWhiteCanvas) {
  for (int i = 1; i <= kSymbolCount; ++i) {
    RecordingSurface s(615, 615);
    s.Cls();
    const Bitmap& b = Symbols().MySymbols[i];
    s.PaintPicture(b, 0, 0, RasterOp::SourceInvert);
    // 615 units are 41 pixels of 15, so the picture fills the surface exactly and the ink equals
    // its strokes. Painting the same picture again cancels each inversion, which is how it can be
    // erased without a redraw.
    EXPECT_EQ(s.InkPixels(), StrokeCount(b)) << i;
    for (int y = 0; y <= kLast; ++y)
      for (int x = 0; x <= kLast; ++x)
        ASSERT_EQ(s.Raster.At(x, y), Stroke(b, x, y) ? kBlack : kWhite) << i;
    s.PaintPicture(b, 0, 0, RasterOp::SourceInvert);
    EXPECT_EQ(s.InkPixels(), 0) << i;
  }
}

TEST(Symbols, ProportionsOfTheElementPictures) {
  const auto& p = Symbols().MySymbols;
  // Resistor: a 25 x 9 box around the middle, leads on row 20.
  int x1 = 99, y1 = 99, x2 = -1, y2 = -1;
  // Row 20 is left out because the leads on it would stretch the box to the full width. A width of
  // 25 with x1 + x2 = 40 means columns 8 to 32, and a height of 9 means rows 16 to 24.
  for (int y = 0; y <= kLast; ++y)
    for (int x = 0; x <= kLast; ++x)
      if (Stroke(p[2], x, y) && y != kMid) {
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
      }
  EXPECT_EQ(x2 - x1 + 1, 25);
  EXPECT_EQ(y2 - y1 + 1, 9);
  EXPECT_EQ(x1 + x2, 2 * kMid);
  EXPECT_EQ(y1 + y2, 2 * kMid);
  // Capacitor: the columns with 12 stroke pixels form two bars 3 wide, 2 apart.
  std::vector<int> bars;
  // Columns outside the bars may hold one pixel at most, the lead. With six full columns, a
  // distance of 2 from first to third shows that each bar is solid.
  for (int x = 0; x <= kLast; ++x) {
    int n = 0;
    for (int y = 0; y <= kLast; ++y) n += Stroke(p[3], x, y);
    if (n == 12) bars.push_back(x);
    EXPECT_TRUE(n == 12 || n <= 1) << "column " << x;
  }
  ASSERT_EQ(bars.size(), 6u);
  EXPECT_EQ(bars[2] - bars[0], 2);
  EXPECT_EQ(bars[5] - bars[3], 2);
  EXPECT_EQ(bars[3] - bars[2], 3);  // two empty columns between the bars
  // Inductor: four half-loops, four separate runs on the row through their tops.
  int top = kMid;
  // Finds the highest stroke row. On it, a run is counted at its first pixel, where the pixel to
  // the left is no stroke or x is 0, so a wide top still counts once.
  for (int y = 0; y <= kLast; ++y)
    for (int x = 0; x <= kLast; ++x)
      if (Stroke(p[4], x, y)) top = std::min(top, y);
  int runs = 0;
  for (int x = 0; x <= kLast; ++x)
    runs += Stroke(p[4], x, top) && !(x > 0 && Stroke(p[4], x - 1, top));
  EXPECT_EQ(runs, 4);
  EXPECT_LT(top, kMid);
}

// The toolbar is stored as it is shown, so ink is black here, the reverse of `Stroke` for the
// symbols.
bool ToolbarBlack(const Bitmap& t, int x, int y) {
  return t.At(x, y) == kBlack;
}

TEST(Symbols, ToolbarHasThirteenFramedButtons) {
  const Bitmap& t = Symbols().Toolbar;
  for (uint32_t p : t.Pixels) ASSERT_TRUE(p == kWhite || p == kBlack);
  // Thirteen buttons with a pitch of 24 share their frame lines, which makes 14 lines at rows 0 to
  // 312 and a height of 13 * 24 + 1 = 313.
  for (int k = 0; k <= 13; ++k)
    for (int x = 0; x < kToolbarWidth; ++x) EXPECT_TRUE(ToolbarBlack(t, x, 24 * k)) << k;
  std::vector<std::vector<uint32_t>> faces;
  for (int k = 0; k < 13; ++k) {
    std::vector<uint32_t> face;
    int ink = 0;
    for (int y = 24 * k + 1; y < 24 * k + 24; ++y)
      for (int x = 1; x < kToolbarWidth - 1; ++x) {
        face.push_back(t.At(x, y));
        ink += ToolbarBlack(t, x, y);
      }
    EXPECT_GT(ink, 15) << "button " << k << " is empty";
    // A button's inside is rows 24 * k + 1 to 24 * k + 23 without the side columns. Comparing it
    // with the earlier ones catches a picture used for two buttons.
    for (const auto& other : faces) EXPECT_NE(face, other) << "button " << k;
    faces.push_back(face);
  }
}

TEST(Symbols, ToolbarButtonsShowTheirElementPictures) {
  // Buttons 1..10 are the tools wire .. ground, which place the elements of kinds 1..10.
  const Bitmap& t = Symbols().Toolbar;
  for (int k = 1; k <= 10; ++k) {
    const Bitmap& pic = Symbols().MySymbols[k];
    int top = 24 * k;
    // Stands for no match. The smallest offset tried is 24 - 40 = -16, so it cannot be mistaken
    // for a real one.
    int found = -1000;
    // Tries each vertical offset and accepts one where the whole inside of the button agrees,
    // blank pixels included. The horizontal offset is fixed at 4. An offset of 24 * k - 8 puts
    // middle row 20 on 24 * k + 12, halfway between the frame lines.
    for (int dy = top - 40; dy <= top + 24 && found == -1000; ++dy) {
      bool same = true;
      for (int y = top + 1; y < top + 24 && same; ++y)
        for (int x = 1; x < kToolbarWidth - 1 && same; ++x) {
          int px = x - 4, py = y - dy;
          bool stroke = px >= 0 && px <= kLast && py >= 0 && py <= kLast && Stroke(pic, px, py);
          same = stroke == ToolbarBlack(t, x, y);
        }
      if (same) found = dy;
    }
    // Leads through the middle of the button; for the resistor (4, 40), where the zigzag
    // preference paints over it.
    EXPECT_EQ(found, 24 * k - 8) << "button " << k << " does not show picture " << k;
    // The match above looks only inside the button, so strokes falling on or beyond its frame
    // would go unnoticed. This checks that the whole picture fits.
    for (int y = 0; y <= kLast; ++y)
      for (int x = 0; x <= kLast; ++x)
        if (Stroke(pic, x, y)) {
          EXPECT_GT(24 * k - 8 + y, top) << "picture " << k << " is cut off in its button";
          EXPECT_LT(24 * k - 8 + y, top + 24) << "picture " << k << " is cut off in its button";
        }
  }
}

TEST(Symbols, ZigzagPreferenceTurnsTheResistorButtonIntoAZigzag) {
  const Bitmap& t = Symbols().Toolbar;
  RecordingSurface s(kToolbarWidth * 15, kToolbarHeight * 15);
  s.PaintPicture(t, 0, 0);
  // The button already shows picture 2 at this very place, so inverting with it again wipes the
  // box, and picture 12 then goes onto a white face. If the toolbar drew the resistor one pixel
  // off, remains of it would stay.
  s.PaintPicture(Symbols().MySymbols[2], 4 * 15, 40 * 15, RasterOp::SourceInvert);
  s.PaintPicture(Symbols().MySymbols[12], 4 * 15, 40 * 15, RasterOp::SourceInvert);
  for (int y = 0; y < kToolbarHeight; ++y)
    for (int x = 0; x < kToolbarWidth; ++x) {
      bool inButton = y > 48 && y < 72 && x > 0 && x < kToolbarWidth - 1;
      if (inButton) {
        // Inside the button y runs from 49 to 71, so `py` is 9 to 31 and needs no range check.
        // `px` runs from -3 to 41 and does.
        int px = x - 4, py = y - 40;
        bool zig = px >= 0 && px <= kLast && Stroke(Symbols().MySymbols[12], px, py);
        ASSERT_EQ(s.Raster.At(x, y), zig ? kBlack : kWhite) << x << "," << y;
      } else {
        ASSERT_EQ(s.Raster.At(x, y), t.At(x, y)) << x << "," << y;
      }
    }
}

TEST(Symbols, PbmReaderTakesPlainAndRawPictures) {
  PbmPicture a, b, c;
  std::string error;
  ASSERT_TRUE(ParsePbm("P1\n# a comment\n3 2\n# before the pixels\n0 1 0\n1 0 1\n", a, error))
      << error;
  ASSERT_TRUE(ParsePbm("P1 3 2 010101", b, error)) << error;
  // Raw rows are padded to whole bytes with the leftmost pixel in the top bit: 0x40 starts with
  // 010 and 0xA0 with 101. `Bits` leaves the padding out and holds one entry per pixel, row after
  // row.
  ASSERT_TRUE(ParsePbm(std::string("P4\n3 2\n") + char(0x40) + char(0xA0), c, error)) << error;
  EXPECT_EQ(a.Width, 3);
  EXPECT_EQ(a.Height, 2);
  EXPECT_EQ(a.Bits, (std::vector<uint8_t>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(b.Bits, a.Bits);
  EXPECT_EQ(c.Bits, a.Bits);
  EXPECT_EQ(c.Width, 3);
  Bitmap stored = StrokesWhiteOnBlack(a), shown = StrokesBlackOnWhite(a);
  EXPECT_EQ(stored.At(1, 0), kWhite);
  EXPECT_EQ(stored.At(0, 0), kBlack);
  EXPECT_EQ(shown.At(1, 0), kBlack);
  EXPECT_EQ(shown.At(0, 0), kWhite);
}

TEST(Symbols, PbmReaderRefusesBrokenPictures) {
  struct Case {
    std::string bytes;
    const char* message;
  };
  // Messages are matched as parts of the error text. "P12 2" shows that the magic number must end
  // before the width begins, and the 23-digit width must meet the size limit rather than wrap
  // round to a small number. Strings with a zero byte are given an explicit length, and the one
  // ending in a 1 is split so that the digit is not taken into the octal escape.
  const Case cases[] = {
      {"", "not a PBM picture"},
      {"P", "not a PBM picture"},
      {"P2\n2 2\n0 0 0 0\n", "not a PBM picture"},
      {"P6\n2 2\n255\n", "not a PBM picture"},
      {"P12 2\n0000", "not a PBM picture"},
      {std::string("\0\xff\x89PNG", 6), "not a PBM picture"},
      {"P1", "width is missing"},
      {"P1\n41", "height is missing"},
      {"P1\n-1 2\n01", "width is missing"},
      {"P1\n2x 2\n0000", "width is not a number"},
      {"P1\n0 2\n", "width is 0"},
      {"P1\n2 0\n", "height is 0"},
      {"P1\n99999999999999999999999 2\n", "larger than 4096"},
      {"P1\n5000 5000\n", "larger than 4096"},
      {"P4\n4097 1\n", "larger than 4096"},
      {"P1\n2 2\n0 1 1", "ends after 3 of 4 pixels"},
      {"P1\n41 41\n", "ends after 0 of 1681 pixels"},
      {"P1\n2 2\n0 1 2 0", "other than 0 and 1"},
      {std::string("P1\n2 2\n01\0"
                   "1",
                   11),
       "other than 0 and 1"},
      {"P1\n2 2\n0 1 1 0 1", "more pixels than its size"},
      {"P4\n8 2", "ends after its header"},
      {"P4\n8 2\n\x01", "ends after 1 of 2 bytes"},
  };
  for (const Case& c : cases) {
    PbmPicture pic;
    // An arbitrary mark that the reader would overwrite if it filled in the result before the
    // whole input was accepted.
    pic.Width = 7;  // must survive a failed read
    std::string error;
    EXPECT_FALSE(ParsePbm(c.bytes, pic, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got \"" << error << "\"";
    EXPECT_EQ(pic.Width, 7);
  }
}

TEST(Symbols, LoadReportsAMissingOrDamagedFileAndKeepsThePictures) {
  // A copy, so that the shared set remains as the reference for the comparisons at the end.
  SymbolSet s = Symbols();
  std::string error;
  {
    TempFolder empty;
    EXPECT_FALSE(s.Load(empty.Path.string(), error));
    EXPECT_NE(error.find("01.pbm"), std::string::npos) << error;
    EXPECT_NE(error.find("01.pbm: file not found"), std::string::npos) << error;
  }
  struct Case {
    const char* file;
    std::string bytes;
    const char* message;
  };
  // One file at a time is damaged in an otherwise complete folder. The late ones, 34 and the
  // toolbar, show that pictures read before the error are not kept either.
  const Case cases[] = {
      {"05.pbm", "P1\n40 41\n" + std::string(40 * 41, '0'), "40 x 41 pixels instead of 41 x 41"},
      {"17.pbm", "P1\n41 41\n" + std::string(100, '1'), "ends after 100 of 1681 pixels"},
      {"34.pbm", "GIF89a", "not a PBM picture"},
      {"toolbar.pbm", "P1\n41 41\n" + std::string(41 * 41, '0'), "instead of 47 x 313"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    folder.CopySymbols();
    folder.Write(c.file, c.bytes);
    error.clear();
    EXPECT_FALSE(s.Load(folder.Path.string(), error)) << c.file;
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  {
    TempFolder folder;  // a folder where a picture should be, and a file that never ends
    folder.CopySymbols();
    fs::remove(folder.Path / "02.pbm");
    fs::create_directory(folder.Path / "02.pbm");
    EXPECT_FALSE(s.Load(folder.Path.string(), error));
    EXPECT_NE(error.find("02.pbm: is a folder, not a file"), std::string::npos) << error;
    // The good file has to come back, or the next load would still stop at 02 and not get as far
    // as 03.
    fs::remove(folder.Path / "02.pbm");
    fs::copy_file(fs::path(kSourceSymbols) / "02.pbm", folder.Path / "02.pbm");
    fs::remove(folder.Path / "03.pbm");
    // The device delivers zeros without end, so a reader that merely opened the link would not
    // finish.
    fs::create_symlink("/dev/zero", folder.Path / "03.pbm");
    EXPECT_FALSE(s.Load(folder.Path.string(), error));
    // A device is refused before it is read.
    EXPECT_NE(error.find("03.pbm: is not a plain file"), std::string::npos) << error;
    // The link must go first: writing through it would send the bytes to the device and leave no
    // plain file to enlarge.
    fs::remove(folder.Path / "03.pbm");
    folder.Write("03.pbm", "P1\n41 41\n");
    // One byte past the limit, with a valid header in front, so the size alone is the reason for
    // refusal.
    fs::resize_file(folder.Path / "03.pbm", kMaxPbmFileBytes + 1);  // sparse: no time to write
    EXPECT_FALSE(s.Load(folder.Path.string(), error));
    EXPECT_NE(error.find("03.pbm: the file is too large"), std::string::npos) << error;
  }
  // Nothing of the failed loads reached the set.
  for (int i = 1; i <= kSymbolCount; ++i)
    EXPECT_EQ(s.MySymbols[i].Pixels, Symbols().MySymbols[i].Pixels) << i;
  EXPECT_EQ(s.Toolbar.Pixels, Symbols().Toolbar.Pixels);
}

}  // namespace
}  // namespace cirvo
