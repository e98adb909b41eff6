// Subcircuits: opening one on the canvas with its symbol in `small` (true size) and `big`
// (enlarged, painted cell by cell), the block operations of the symbol editor, the symbol as 123
// words, the way back to the main circuit, and the library dialog.
#include <cmath>

#include "analysis/netlist.h"
#include "editor/frm_main.h"
#include "model/notation.h"
#include "model/status.h"

namespace cirvo {

namespace {

// The top-left 41 x 41 pixels of a picture (white where the picture is smaller).
Bitmap Crop41(const Bitmap& from) {
  Bitmap out(kSymbolPixels, kSymbolPixels, kWhite);
  for (int y = 0; y < kSymbolPixels && y < from.Height; ++y)
    for (int x = 0; x < kSymbolPixels && x < from.Width; ++x) out.At(x, y) = from.At(x, y);
  return out;
}

// Part of a picture, each pixel made a square of scale x scale pixels.
Bitmap Enlarge(const Bitmap& from, int x0, int y0, int w, int h, int scale) {
  // A block of negative size counts as empty; the bitmap must not get a negative width or height.
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  Bitmap out(w * scale, h * scale, kWhite);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      // The asked part may reach beyond the source, and what lies outside comes out white.
      const uint32_t c =
          (sx >= 0 && sy >= 0 && sx < from.Width && sy < from.Height) ? from.At(sx, sy) : kWhite;
      // At scale 5, for example, source pixel (2, 1) of the part fills x 10 to 14 and y 5 to 9.
      for (int j = 0; j < scale; ++j)
        for (int i = 0; i < scale; ++i) out.At(x * scale + i, y * scale + j) = c;
    }
  return out;
}

}  // namespace

// Packs the symbol into three words per pixel row, 15 pixels to a word with the leftmost in the
// highest bit; 1 is white and 0 black. A white row gives 32767 three times, and a black pixel at x
// = 0 makes the first word 16383. Fifteen bits keep each word positive in an int16_t. Slot 0 holds
// the copy for undo.
void GetPicture(Model& m, const Surface& surface, int subId) {
  if (subId < 0 || subId > 7) return;
  const double tpp = surface.TwipsPerPixelX();
  for (int w = 0; w < kSymbolWords; ++w) {
    int v = 0;
    const int row = w / 3;
    const int first = 15 * (w % 3);
    for (int x = first; x <= first + 14; ++x) {
      // Columns beyond the picture read as white.
      const int bit =
          x < kSymbolPixels ? static_cast<int>(surface.Point(x * tpp, row * tpp) & 1) : 1;
      v = 2 * v + bit;
    }
    m.SubSymbol[size_t(subId)][size_t(w)] = static_cast<int16_t>(v);
  }
}

// The reverse of GetPicture, using the same layout of words.
void PutPicture(const Model& m, Surface& surface, int subId) {
  if (subId < 0 || subId > 7) return;
  const double tpp = surface.TwipsPerPixelX();
  const DrawMode kept = surface.Mode;
  surface.Mode = DrawMode::Copy;
  // Clearing gives the white ground, so that just the black pixels need to be set.
  surface.Cls();
  for (int w = 0; w < kSymbolWords; ++w) {
    int v = m.SubSymbol[size_t(subId)][size_t(w)];
    const int row = w / 3;
    const int first = 15 * (w % 3);
    // Bits come off the low end, so the columns run from right to left.
    for (int x = first + 14; x >= first; --x) {
      if (v % 2 == 0 && x < kSymbolPixels) surface.PSet(x * tpp, row * tpp, kBlack);
      v /= 2;
    }
  }
  surface.Mode = kept;
}

// Rebuilds the image list's picture of subcircuit k from its stored words. Small serves as the
// drawing board and is left visible with the inverted picture on it.
void FrmMain::RefreshInstancePicture(int k) {
  if (k < 1 || k > 6) return;
  SmallVisible = true;
  Small.Cls();
  PutPicture(m, Small, k);
  // SourceInvert is an exclusive or; it turns PutPicture's black on white into the white on black
  // the image list keeps.
  Small.PaintPicture(Symbols.MySymbols[25], 0, 0, RasterOp::SourceInvert);
  Symbols.MySymbols[size_t(25 + k)] = Crop41(Small.Snapshot());
}

// Menu entries 0 to 2 stand for sizes 1 to 3, that is 2, 4 and 6 nodes. Inside a subcircuit the
// request is refused with a status.
void FrmMain::NewSubSizeClick(int j) {
  m.NeedsAnalysis = false;
  if (m.CurrentSub != 0)
    m.StatusCode = kStatusNoNesting;
  else if (j >= 0 && j <= 2)
    EnterSubcircuit(j + 1);
  m.NeedsAnalysis = true;
}

// Opens the subcircuit in CurrentSub, or creates one when that is 0. `size` counts for a new one
// alone; an existing subcircuit keeps its stored size.
void FrmMain::EnterSubcircuit(int size) {
  m.SubEditMode = 0;
  if (m.CurrentSub == 0) {
    // Looks for the first free slot from 1 to 6; a SubSize of 0 marks a slot as free.
    int k = 1;
    while (k <= 6 && m.SubSize[size_t(k)] != 0) ++k;
    if (k > 6) {
      m.CurrentSub = 0;
      m.StatusCode = kStatusTooManySubcircuits;
      return;
    }
    m.CurrentSub = static_cast<int16_t>(k);
    m.SubEditMode = 1;
    m.SubSize[size_t(k)] = static_cast<int16_t>(size);
  }
  const int k = m.CurrentSub;
  CircuitWidth = 3225;
  // The canvas grows by 600 twips per size step, so size 2 is 2695 high.
  CircuitHeight = 600.0 * m.SubSize[size_t(k)] + 1495;
  SmallVisible = BigVisible = true;
  Small.Mode = DrawMode::Copy;
  Small.Cls();
  if (m.SubEditMode == 1) {
    // A new subcircuit starts from the default symbol of its size.
    const int picture = 31 + size;
    if (picture >= 32 && picture <= 34)
      Small.PaintPicture(Symbols.MySymbols[size_t(picture)], 0, 0, RasterOp::SourceInvert);
    m.SubSizeSaved[size_t(k)] = static_cast<int16_t>(size);
  } else {
    PutPicture(m, Small, k);
  }
  Big.Mode = DrawMode::Copy;
  Big.Cls();
  RedrawBigFromSmall();
  Label2.Caption = "Subcircuit nr " + NumberText(static_cast<double>(k));
  // Read before SelectedRow is cleared below: the row is the instance in the main circuit, and its
  // text is the value shown for @.
  std::string value = m.SelectedRow > 0 ? m.ElementText[size_t(m.SelectedRow)] : std::string();
  LblAlpha.Caption = "@ = " + Strip(value);
  Label3.Visible = true;
  m.SelectedRow = 0;
  Circuit.Style = LineStyle::Solid;
  // The canvas's repaint: terminals, rows and the terminal marks on `big`.
  RefreshCircuit();
}

void FrmMain::SmallClick() {
  BackToMainCircuit();
}

// Stores the symbol, returns to the main circuit and, for a newly created subcircuit, places an
// instance of it there. Does nothing when the main circuit is already open.
void FrmMain::BackToMainCircuit() {
  if (m.CurrentSub == 0) return;
  if (SelectState != 0) {
    SelectState = 0;
    MousePointer = MousePointerShape::Default;
  }
  const int s = m.CurrentSub;
  // Has to come before the inversion below; afterwards the words would hold black and white the
  // wrong way round.
  GetPicture(m, Small, s);
  // The image list keeps pictures as white strokes on black.
  Small.PaintPicture(Symbols.MySymbols[25], 0, 0, RasterOp::SourceInvert);
  Symbols.MySymbols[size_t(25 + s)] = Crop41(Small.Snapshot());
  m.CurrentSub = 0;
  SmallVisible = BigVisible = false;
  const bool created = m.SubEditMode == 1;
  if (created) {
    // Size 2 sits on vertical edges, which have negative locators, so the search for a free place
    // starts at -17; the other sizes start at 33 on a horizontal one.
    const int start = m.SubSize[size_t(s)] == 2 ? -17 : 33;
    m.SelectedRow =
        static_cast<int16_t>(InsertElement(m, 0, FreeLocator(m, start), 25 + s, 0, "NewSub"));
  }
  FormResize(WindowWidth, WindowHeight);
  if (created) {
    // The new instance stays selected, and its caption opens the text box so that "NewSub" can be
    // replaced at once.
    ShowInfo();
  } else {
    SetInfo("");
    m.SelectedRow = 0;
  }
  m.SubEditMode = 0;
  SuppressNext = false;
  // The undo copy belongs to the symbol just closed, so it must not be offered in the main
  // circuit.
  UndoKind = 0;
  mnuEdit[0].Enabled = false;
  Label2.Caption.clear();
  LblAlpha.Caption.clear();
  Label3.Visible = false;
  ReNumber(m, s);
}

// Small holds the symbol and Big is an enlarged view of it, set in by one pixel for the border.
// Anything on Big that has not gone through CopyBigToSmall is lost here.
void FrmMain::RedrawBigFromSmall() {
  const double tpp = m.TwipsPerPixel;
  Big.PaintPicture(Enlarge(Small.Snapshot(), 0, 0, kSymbolPixels, kSymbolPixels, CellPixels), tpp,
                   tpp, RasterOp::Copy);
}

void FrmMain::CopyBigToSmall() {
  // Each cell gives the colour at its middle, so the border and the band between cells do not
  // reach the true-size picture. A terminal mark is a guide drawn over the cell, not a colour
  // the user painted: that pixel keeps what the true-size picture has.
  const double tpp = m.TwipsPerPixel;
  const Bitmap present = Small.Snapshot();
  Bitmap reduced(kSymbolPixels, kSymbolPixels, kWhite);
  for (int r = 0; r < kSymbolPixels; ++r)
    for (int c = 0; c < kSymbolPixels; ++c) {
      // The 1 steps over the border and half a cell leads to the middle: with cells of 5 pixels,
      // column 2 would be read at pixel 1 + 10 + 2 = 13.
      uint32_t colour = Big.Point((1 + c * CellPixels + CellPixels / 2) * tpp,
                                  (1 + r * CellPixels + CellPixels / 2) * tpp);
      if (colour == kTerminalMark)
        colour = (c < present.Width && r < present.Height) ? present.At(c, r) : kWhite;
      reduced.At(c, r) = colour;
    }
  Small.PaintPicture(reduced, 0, 0, RasterOp::Copy);
}

// Expects x and y at the cell's top-left corner, as the mouse handlers round them. Copy mode is
// set for the fill alone, because a band may need another mode.
void FrmMain::PaintCell(float x, float y) {
  const double tpp = m.TwipsPerPixel;
  const DrawMode kept = Big.Mode;
  Big.Mode = DrawMode::Copy;
  Big.FilledBox(tpp + x, tpp + y, x + CellTwips, y + CellTwips, PenColour);
  Big.Mode = kept;
}

namespace {
// Works like DrawBox: under the NotXor pen the same call a second time removes the band.
void DrawBigBand(Surface& big, double tpp, float x1, float y1, float x2, float y2) {
  big.Box(tpp + x1, tpp + y1, tpp + x2, tpp + y2);
}
}  // namespace

void FrmMain::BigMouseDown(int /*button*/, int /*shift*/, float x, float y) {
  SymbolMouseDown = true;
  // Small still shows the symbol from before this press, since painting reaches it on release.
  // Each press overwrites the copy, so undo goes back one step.
  GetPicture(m, Small, 0);  // the copy for the symbol undo
  UndoKind = 2;
  mnuEdit[0].Enabled = true;
  // The first cell decides the pen for the whole stroke: a dark cell paints white, a light one
  // black.
  PenColour = Big.Point(x, y) < 100 ? kWhite : kBlack;
  x = std::floor(x / CellTwips) * CellTwips;
  y = std::floor(y / CellTwips) * CellTwips;
  if (SelectState == 1) {
    Big.Mode = DrawMode::NotXorPen;
    Big.Style = LineStyle::Dot;
    BoxX1 = BoxX2 = x;
    BoxY1 = BoxY2 = y;
    // Turns twips on the enlarged picture into twips on the true-size one, where the block is
    // later copied from.
    BlockSrcX = x / CellPixels;
    BlockSrcY = y / CellPixels;
    return;
  }
  if (SelectState == 3) {
    LastX = x;
    LastY = y;
    // A press outside the block lets go of it. The band is wiped and SelectState becomes 0, so the
    // release that follows copies Big, with the block at its new place, into Small.
    if (!InBox(x, y)) ResetSymbolEditor(true);
    return;
  }
  PaintCell(x, y);
}

void FrmMain::BigMouseMove(int button, int shift, float x, float y) {
  if (SuppressNext || !SymbolMouseDown || button == 0) return;
  x = std::floor(x / CellTwips) * CellTwips;
  y = std::floor(y / CellTwips) * CellTwips;
  const double tpp = m.TwipsPerPixel;
  if (SelectState == 1 || SelectState == 3) {
    // Movement within one cell changes nothing, so the redraw is skipped.
    if (x == LastX && y == LastY) return;
    DrawBigBand(Big, tpp, BoxX1, BoxY1, BoxX2, BoxY2);
    if (SelectState == 3) {
      const float dx = x - LastX;
      // The extra pixel lets the block reach position 0 exactly.
      if (-BoxX1 - tpp < dx && dx < EditorTwips - BoxX2) {
        BoxX1 += dx;
        // The far edge is worked out from the near one, so the block's size cannot drift during a
        // drag.
        BoxX2 = BoxX1 + BlockW * CellPixels;
      }
      const float dy = y - LastY;
      if (-BoxY1 - tpp < dy && dy < EditorTwips - BoxY2) {
        BoxY1 += dy;
        BoxY2 = BoxY1 + BlockH * CellPixels;
      }
      LastX = x;
      LastY = y;
      // The symbol as it stood before the drag, then the block at its new place.
      RedrawBigFromSmall();
      const int w = static_cast<int>(RoundHalfEven(BlockW / tpp));
      const int h = static_cast<int>(RoundHalfEven(BlockH / tpp));
      const int sx = static_cast<int>(RoundHalfEven(BlockSrcX / tpp));
      const int sy = static_cast<int>(RoundHalfEven(BlockSrcY / tpp));
      const DrawMode kept = Big.Mode;
      // Without Shift the block is moved and its old place turns white; with Shift it is copied
      // and the original stays.
      if ((shift & kShiftMask) == 0) {
        Bitmap white(w * CellPixels, h * CellPixels, kWhite);
        Big.PaintPicture(white, tpp + CellPixels * BlockSrcX, tpp + CellPixels * BlockSrcY,
                         RasterOp::Copy);
      }
      // The block comes from Small, which does not change during the drag, so each step starts
      // from the same symbol.
      Big.PaintPicture(Enlarge(Small.Snapshot(), sx, sy, w, h, CellPixels), tpp + BoxX1,
                       tpp + BoxY1, RasterOp::Copy);
      Big.Mode = kept;
    } else {
      BoxX2 = x;
      BoxY2 = y;
    }
    DrawBigBand(Big, tpp, BoxX1, BoxY1, BoxX2, BoxY2);
    return;
  }
  PaintCell(x, y);
}

void FrmMain::BigMouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
  SymbolMouseDown = false;
  if (SuppressNext) {
    SuppressNext = false;
    return;
  }
  // Takes what was painted into Small. A block being dragged (SelectState 3) is not copied yet;
  // that waits until it is let go.
  if (SelectState == 0 || SelectState == 2) {
    CopyBigToSmall();
    return;
  }
  MousePointer = MousePointerShape::Default;
  if (SelectState == 1) {
    // A band drawn up or to the left still selects the block it encloses.
    if (BoxX2 < BoxX1 || BoxY2 < BoxY1) {
      // Called for its ordering of the corners, not for its answer; the block's source is then
      // taken from the true top-left corner.
      InBox(0, 0);
      BlockSrcX = BoxX1 / CellPixels;
      BlockSrcY = BoxY1 / CellPixels;
    }
    SelectState = 3;
    const double tpp = m.TwipsPerPixel;
    // Counts the cells and gives each one true-size pixel in twips: 8 cells at 15 twips per pixel
    // make 120.
    BlockW = static_cast<float>(RoundHalfEven((BoxX2 - BoxX1) / CellTwips * tpp));
    BlockH = static_cast<float>(RoundHalfEven((BoxY2 - BoxY1) / CellTwips * tpp));
  }
  // A click without a drag encloses nothing, so the selection is dropped.
  if (BlockW == 0 || BlockH == 0) ResetSymbolEditor(true);
}

// Whitens the block's area and stores the result at once. The undo copy is taken first, while
// Small is still untouched.
void FrmMain::BigKeyDown(int keyCode) {
  if ((keyCode != kKeyDelete && keyCode != kKeyBack) || SelectState != 3) return;
  GetPicture(m, Small, 0);
  UndoKind = 2;
  mnuEdit[0].Enabled = true;
  RedrawBigFromSmall();
  const double tpp = m.TwipsPerPixel;
  const int w = static_cast<int>(RoundHalfEven(BlockW / tpp));
  const int h = static_cast<int>(RoundHalfEven(BlockH / tpp));
  Big.PaintPicture(Bitmap(w * CellPixels, h * CellPixels, kWhite), tpp + BoxX1, tpp + BoxY1,
                   RasterOp::Copy);
  CopyBigToSmall();
  // The redraw above has already wiped the band; drawing it again here would make it visible.
  ResetSymbolEditor(false);
}

void FrmMain::ResetSymbolEditor(bool erase) {
  // Must run before the mode goes back to Copy, or the band would be drawn instead of wiped.
  if (erase) DrawBigBand(Big, m.TwipsPerPixel, BoxX1, BoxY1, BoxX2, BoxY2);
  SelectState = 0;
  Big.Style = LineStyle::Solid;
  Big.Mode = DrawMode::Copy;
  Big.Line(0, 60, 0, 3030, kWhite);
  Big.Line(60, 0, 3030, 0, kWhite);
  // Drawn after the white border lines, so that the marks end up on top.
  DrawTerminalMarks();
  MousePointer = MousePointerShape::Default;
  Circuit.Style = LineStyle::Solid;
}

// Brings the copy in slot 0 back to Small and then to Big. UndoKind is cleared first, so the step
// cannot be repeated.
void FrmMain::UndoSymbolEdit() {
  UndoKind = 0;
  mnuEdit[0].Enabled = false;
  if (!SmallVisible) return;
  PutPicture(m, Small, 0);
  RedrawBigFromSmall();
  ResetSymbolEditor(false);
}

void FrmMain::LibraryClick() {
  if (m.CurrentSub != 0) {
    SetInfo("Return to Main Circuit before opening Lib");
    return;
  }
  // Cleared before the dialog opens, because both are read again once it has closed.
  m.LibSub = 0;
  m.LibInsertedRow = 0;
  UndoKind = 0;
  mnuEdit[0].Enabled = false;
  const int r = m.SelectedRow;
  if (r > 0 && m.Elements[size_t(r)].Kind > 25) {
    m.LibSub = static_cast<int16_t>(m.Elements[size_t(r)].Kind - 25);
    std::string name = m.ElementText[size_t(r)].substr(0, 44);
    // The entry name is exactly 44 characters long: "INV" would get 41 blanks behind it.
    name.resize(44, ' ');
    m.LibEntryName = name;
  }
  hooks.ShowLibrary();
  m.CurrentSub = m.LibSub;
  ReNumber(m, m.CurrentSub);
  if (m.LibInsertedRow != 0) {
    m.SelectedRow = m.LibInsertedRow;
    Properties();
  }
  m.CurrentSub = 0;
  ReNumber(m, 0);
}

}  // namespace cirvo
