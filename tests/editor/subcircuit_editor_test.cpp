/*
 * Checks the symbol editor and the ways into and out of a subcircuit. A symbol lives in several
 * forms: small shows it at 15 units a pixel, big shows it enlarged at 75 units a cell, SubSymbol
 * holds it packed in words, and the image list holds it inverted. Mouse strokes go to big and
 * reach small on release, GetPicture and PutPicture convert between a surface and the words, and
 * SmallClick returns to the main circuit. A redraw leaves one mouse release to be swallowed, so
 * tests that draw start with Open, which uses it up.
 */
#include <gtest/gtest.h>

#include <random>

#include "editor/editor_fixture.h"

namespace cirvo::test {
namespace {

using Op = RecordingSurface::OpKind;

class SubcircuitTest : public EditorTest {
 protected:
  // A point in the middle of cell (c, r) of the symbol editor `big`.
  static float Cell(int c) { return c * 75.0f + 40.0f; }
  // Takes pixel coordinates; the surface works in units of 15 per pixel.
  bool SmallBlack(int x, int y) const { return small.Point(x * 15, y * 15) == kBlack; }
  // Presses on the first cell and drags through the rest. The list must not be empty, as its first
  // entry is read unchecked. The release is sent at 0, 0, which suits painting only; the block
  // tests need a real release point and send their own events.
  void Stroke(std::initializer_list<std::pair<int, int>> cells) {
    auto it = cells.begin();
    w->BigMouseDown(kLeftButton, 0, Cell(it->first), Cell(it->second));
    for (++it; it != cells.end(); ++it)
      w->BigMouseMove(kLeftButton, 0, Cell(it->first), Cell(it->second));
    w->BigMouseUp(kLeftButton, 0, 0, 0);
  }
  // Opens a new subcircuit and releases the mouse once, as the user does after the redraw.
  void Open(int sizeItem) {
    w->NewSubSizeClick(sizeItem);
    // Without this release the first stroke would be held back from small, as
    // TheFirstStrokeAfterTheRedrawReachesSmallWithTheNextRelease shows.
    w->CircuitMouseUp(kLeftButton, 0, 0, 0);
  }
  // The picture as stored in the image list, shown on white: black where it has a stroke.
  static bool SameAsShown(const RecordingSurface& s, const Bitmap& picture) {
    // The stored form is inverted, so black on the surface has to meet white in the picture; a
    // pixel where just one of the two holds is a mismatch.
    for (int y = 0; y < kSymbolPixels; ++y)
      for (int x = 0; x < kSymbolPixels; ++x)
        if ((s.Point(x * 15, y * 15) == kBlack) != (picture.At(x, y) == kWhite)) return false;
    return true;
  }
};

TEST_F(SubcircuitTest, NewFourNodeSubcircuitTakesTheFirstFreeSlot) {
  // A size of 0 marks a free slot. With 1 and 2 taken, the new subcircuit becomes number 3.
  m.SubSize[1] = m.SubSize[2] = 1;
  w->MnuCircuitClick(0);  // the menu title itself does nothing
  EXPECT_EQ(m.CurrentSub, 0);
  w->NewSubSizeClick(1);
  EXPECT_EQ(m.CurrentSub, 3);
  EXPECT_EQ(m.SubEditMode, 1);
  // The stored size is the menu item plus one: item 1 gives size 2.
  EXPECT_EQ(m.SubSize[3], 2);
  EXPECT_EQ(m.SubSizeSaved[3], 2);
  EXPECT_DOUBLE_EQ(w->CircuitWidth, 3225);
  // The height follows the size: 2 * 600 + 1495 = 2695.
  EXPECT_DOUBLE_EQ(w->CircuitHeight, 2695);
  EXPECT_TRUE(w->SmallVisible);
  EXPECT_TRUE(w->BigVisible);
  EXPECT_TRUE(w->Label3.Visible);
  EXPECT_EQ(w->Label2.Caption, "Subcircuit nr  3");
  // The default symbols start at index 32, one for each size item, so item 1 uses 33.
  EXPECT_TRUE(SameAsShown(small, symbols.MySymbols[33]));
  // The enlarged picture: cell (0, 20) of the default symbol is white, the corner lead black.
  EXPECT_EQ(big.Point(15 + 20 * 75 + 30, 15 + 2 * 75 + 30), small.Point(20 * 15, 2 * 15));
  // Terminal marks on the four corners.
  int marks = 0;
  for (auto* b : big.OpsOf(Op::FilledBox)) marks += b->Colour == kTerminalMark;
  EXPECT_EQ(marks, 4);
  // Cell 40 is the last one in both directions, as the symbol is 41 pixels wide and high.
  EXPECT_EQ(big.Point(15 + 40 * 75 + 30, 15 + 40 * 75 + 30), kTerminalMark);
}

TEST_F(SubcircuitTest, NoSeventhSubcircuitAndNoNesting) {
  // With the six slots taken, the request ends in code 22 and nothing is opened. Freeing slot 6
  // lets the next request through with that number.
  for (int k = 1; k <= 6; ++k) m.SubSize[k] = 1;
  w->NewSubSizeClick(0);
  EXPECT_EQ(m.StatusCode, 22);
  EXPECT_EQ(m.CurrentSub, 0);
  EXPECT_FALSE(w->SmallVisible);
  m.SubSize[6] = 0;
  m.StatusCode = 0;
  w->NewSubSizeClick(0);
  ASSERT_EQ(m.CurrentSub, 6);
  // Asked for from inside subcircuit 6: code 19, and neither the current subcircuit nor its size
  // changes.
  w->NewSubSizeClick(2);
  EXPECT_EQ(m.StatusCode, 19);
  EXPECT_EQ(m.CurrentSub, 6);
  EXPECT_EQ(m.SubSize[6], 1);
}

// A size item of the menu and the location where the new instance should land in the main circuit.
struct ReturnCase {
  int sizeItem;
  int loc;
};

class ReturnTest : public SubcircuitTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnTest, ANewSubcircuitGetsAnInstanceInTheMainCircuit) {
  w->NewSubSizeClick(GetParam().sizeItem);
  ASSERT_EQ(m.CurrentSub, 1);
  w->SmallClick();
  EXPECT_EQ(m.CurrentSub, 0);
  EXPECT_FALSE(w->SmallVisible);
  EXPECT_FALSE(w->Label3.Visible);
  EXPECT_EQ(w->Label2.Caption, "");
  // The instance takes one row for each step of size: items 0, 1 and 2 give 1, 2 and 3 rows.
  ASSERT_EQ(m.PartEnd[1], GetParam().sizeItem + 1);
  // Instances have kind 25 plus the subcircuit number, here 25 + 1. The same sum is the index of
  // their picture in the image list.
  EXPECT_EQ(m.Elements[1].Kind, 26);
  EXPECT_EQ(m.Elements[1].Loc, GetParam().loc);
  EXPECT_EQ(m.ElementText[1], "NewSub");
  EXPECT_EQ(m.SelectedRow, 1);
  EXPECT_EQ(w->Label1.Caption, "Subcircuit nr  1  X1");
  EXPECT_DOUBLE_EQ(w->CircuitWidth, 8280);  // the main canvas again
  // The instances show the subcircuit's symbol: the default one of its size.
  EXPECT_TRUE(symbols.MySymbols[26].Pixels == symbols.MySymbols[32 + GetParam().sizeItem].Pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReturnTest,
                         ::testing::Values(ReturnCase{0, 33}, ReturnCase{1, -17},
                                           ReturnCase{2, 33}));

// A row of 41 pixels takes three words of 15 pixels, the leftmost pixel in bit 14, and a set bit
// is white, so an empty word reads 32767. Pixel (40, 40) is in word 40 * 3 + 2 = 122, ten places
// from its left end.
TEST_F(SubcircuitTest, SymbolWordsOfAnAllWhiteAndOfABlackCornerPixel) {
  small.Cls();
  GetPicture(m, small, 4);
  for (int wd = 0; wd < kSymbolWords; ++wd) EXPECT_EQ(m.SubSymbol[4][wd], 32767) << wd;
  small.PSet(0, 0, kBlack);
  small.PSet(40 * 15, 40 * 15, kBlack);
  GetPicture(m, small, 4);
  EXPECT_EQ(m.SubSymbol[4][0], 16383);                       // bit 14 cleared
  EXPECT_EQ(m.SubSymbol[4][122], 32767 - (1 << (14 - 10)));  // pixel 40 is bit 4 of word 122
}

TEST_F(SubcircuitTest, PutPictureAndGetPictureRoundTrip) {
  // The fixed seed gives the same picture in every run, and the mask keeps each value within the
  // 15 bits a word uses.
  std::mt19937 rng(7);
  for (int wd = 0; wd < kSymbolWords; ++wd) {
    int v = static_cast<int>(rng() & 0x7FFF);
    if (wd % 3 == 2) v |= 0xF;  // columns 41..44 lie outside the picture and read as white
    m.SubSymbol[5][wd] = static_cast<int16_t>(v);
  }
  PutPicture(m, small, 5);
  GetPicture(m, small, 6);
  EXPECT_EQ(m.SubSymbol[5], m.SubSymbol[6]);
  // A drawn symbol survives words and back.
  RecordingSurface drawn(615, 615);
  drawn.Line(0, 0, 600, 600);
  drawn.Box(150, 150, 450, 300);
  GetPicture(m, drawn, 1);
  PutPicture(m, small, 1);
  EXPECT_TRUE(small.Snapshot().Pixels == drawn.Snapshot().Pixels);
}

TEST_F(SubcircuitTest, AStrokePaintsBlackOnWhiteAndWhiteOnBlack) {
  Open(1);
  // The colour of the first cell decides what the stroke paints, so the test is meaningful only if
  // this cell starts out white.
  ASSERT_FALSE(SmallBlack(2, 20));
  Stroke({{2, 20}, {3, 20}, {4, 20}});
  EXPECT_TRUE(SmallBlack(2, 20));
  EXPECT_TRUE(SmallBlack(3, 20));
  EXPECT_TRUE(SmallBlack(4, 20));
  EXPECT_FALSE(SmallBlack(5, 20));
  EXPECT_TRUE(SmallBlack(0, 0));  // the corner lead under its terminal mark stays
  // Starts on a black cell and therefore paints white throughout: 3 and 4 are cleared, 5 was white
  // and stays so, and 2 is not touched.
  Stroke({{3, 20}, {4, 20}, {5, 20}});
  EXPECT_TRUE(SmallBlack(2, 20));
  EXPECT_FALSE(SmallBlack(3, 20));
  EXPECT_FALSE(SmallBlack(4, 20));
  EXPECT_FALSE(SmallBlack(5, 20));
}

TEST_F(SubcircuitTest, UndoRestoresTheSymbolBeforeTheStrokeButNotAfterReturning) {
  Open(1);
  const Bitmap before = small.Snapshot();
  Stroke({{2, 20}, {3, 20}});
  ASSERT_TRUE(SmallBlack(2, 20));
  // Kind 2 is the undo of a symbol stroke; using it sets the kind back to 0.
  EXPECT_EQ(w->UndoKind, 2);
  EXPECT_TRUE(w->mnuEdit[0].Enabled);
  w->MnuEditClick(0);
  EXPECT_TRUE(small.Snapshot().Pixels == before.Pixels);
  EXPECT_EQ(w->UndoKind, 0);

  Stroke({{2, 20}});
  // Returning stores the symbol in its words and drops the undo, so the later undo click must
  // leave those words as they are.
  w->SmallClick();
  EXPECT_EQ(w->UndoKind, 0);
  EXPECT_FALSE(w->mnuEdit[0].Enabled);
  const auto words = m.SubSymbol[1];
  w->MnuEditClick(0);
  EXPECT_EQ(w->Label1.Caption, "Nothing to undo");
  EXPECT_EQ(m.SubSymbol[1], words);
  // Row 20 starts at word 20 * 3 = 60, and column 2 is bit 14 - 2 = 12.
  EXPECT_EQ(m.SubSymbol[1][60] & (1 << 12), 0) << "pixel (2, 20) stored black";
}

class BlockTest : public SubcircuitTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BlockTest, DraggedBlockMovesOrWithShiftCopies) {
  const bool copy = GetParam();
  Open(1);
  Stroke({{10, 10}});
  ASSERT_TRUE(SmallBlack(10, 10));
  // The double-click starts block mode: state 1 waits for the band, and state 3 means a block is
  // marked.
  w->ToolbarDblClick();
  ASSERT_EQ(w->SelectState, 1);
  w->BigMouseDown(kLeftButton, 0, Cell(9), Cell(9));
  w->BigMouseMove(kLeftButton, 0, Cell(12), Cell(12));
  w->BigMouseUp(kLeftButton, 0, Cell(12), Cell(12));
  ASSERT_EQ(w->SelectState, 3);
  // Cells 9 to 12 are three pixels, at 15 units each in small.
  EXPECT_FLOAT_EQ(w->BlockW, 45);
  EXPECT_FLOAT_EQ(w->BlockH, 45);
  const int shift = copy ? kShiftMask : 0;
  // The press lies inside the block, so it drags it. From cell 10 to cell 20 the block moves by
  // ten cells, and the black pixel goes from (10, 10) to (20, 20).
  w->BigMouseDown(kLeftButton, shift, Cell(10), Cell(10));
  w->BigMouseMove(kLeftButton, shift, Cell(20), Cell(20));
  w->BigMouseUp(kLeftButton, shift, Cell(20), Cell(20));
  EXPECT_FALSE(SmallBlack(20, 20)) << "not in small before the next press";
  // The next press, outside the block, ends block mode; its release copies big back.
  w->BigMouseDown(kLeftButton, 0, Cell(35), Cell(30));
  EXPECT_EQ(w->SelectState, 0);
  w->BigMouseUp(kLeftButton, 0, Cell(35), Cell(30));
  EXPECT_TRUE(SmallBlack(20, 20));
  // With Shift the source pixel stays black; without it the move leaves white behind.
  EXPECT_EQ(SmallBlack(10, 10), copy);
}

INSTANTIATE_TEST_SUITE_P(MoveAndCopy, BlockTest, ::testing::Bool());

TEST_F(SubcircuitTest, TheFirstStrokeAfterTheRedrawReachesSmallWithTheNextRelease) {
  w->NewSubSizeClick(1);
  // The press paints its cell in big, the moves are held back, and the release clears the flag
  // without copying to small. The next release copies big as a whole, which brings cell 2 along
  // with it.
  Stroke({{2, 20}, {3, 20}});
  EXPECT_FALSE(SmallBlack(2, 20));
  EXPECT_FALSE(w->SuppressNext);
  Stroke({{30, 20}});
  EXPECT_TRUE(SmallBlack(2, 20));
  EXPECT_FALSE(SmallBlack(3, 20)) << "moves were held back";
  EXPECT_TRUE(SmallBlack(30, 20));
}

TEST_F(SubcircuitTest, ABandOfZeroSizeEndsBlockModeAtOnce) {
  w->NewSubSizeClick(0);
  w->ToolbarDblClick();
  w->BigMouseDown(kLeftButton, 0, Cell(5), Cell(5));
  // Released where it was pressed, the band has no area, so the state goes to 0 instead of to 3
  // with an empty block.
  w->BigMouseUp(kLeftButton, 0, Cell(5), Cell(5));
  EXPECT_EQ(w->SelectState, 0);
}

TEST_F(SubcircuitTest, DeleteKeyClearsTheBlock) {
  Open(1);
  Stroke({{10, 10}, {11, 10}});
  w->ToolbarDblClick();
  w->BigMouseDown(kLeftButton, 0, Cell(9), Cell(9));
  w->BigMouseMove(kLeftButton, 0, Cell(12), Cell(12));
  w->BigMouseUp(kLeftButton, 0, Cell(12), Cell(12));
  // Clearing shows in small at once, unlike a dragged block, which waits for the next release.
  w->BigKeyDown(kKeyDelete);
  EXPECT_FALSE(SmallBlack(10, 10));
  EXPECT_FALSE(SmallBlack(11, 10));
  EXPECT_EQ(w->SelectState, 0);
  w->MnuEditClick(0);  // and the symbol undo brings them back
  EXPECT_TRUE(SmallBlack(10, 10));
}

TEST_F(SubcircuitTest, DoubleClickOnTheLowerEdgeOfASixPinInstanceOpensItsSubcircuit) {
  m.SubSize[2] = m.SubSizeSaved[2] = 3;
  for (int wd = 0; wd < kSymbolWords; ++wd) m.SubSymbol[2][wd] = 32767;
  // One cleared bit, 32767 - 16384, makes pixel (0, 0) the single black one; it is recognised in
  // small further down.
  m.SubSymbol[2][0] = 16383;
  InsertElement(m, 2, 34, kResistor, 0, "@");
  // Kind 27 is 25 + 2, an instance of subcircuit 2. Its edges lie 16 apart: 53 - 16 = 37 and 53 +
  // 16 = 69. The three edges take three rows, and a click on any of them should select the first.
  InsertElement(m, 0, 53, 27, 0, "4k7 load");  // edges 37, 53, 69
  w->RefreshCircuit();
  Click(3000, 2400);  // centre of edge 69
  EXPECT_EQ(m.SelectedRow, 1);
  EXPECT_EQ(w->Label1.Caption, "Subcircuit nr  2  X1");
  w->CircuitDblClick();
  EXPECT_EQ(m.CurrentSub, 2);
  // Mode 0 marks an existing subcircuit, where a new one has 1. This is why returning adds no
  // instance below.
  EXPECT_EQ(m.SubEditMode, 0);
  EXPECT_DOUBLE_EQ(w->CircuitHeight, 3 * 600 + 1495);
  // The first word of the instance's text is the value that "@" stands for inside; "load" is left
  // out.
  EXPECT_EQ(w->LblAlpha.Caption, "@ = 4k7 ");
  EXPECT_TRUE(SmallBlack(0, 0));
  EXPECT_FALSE(SmallBlack(1, 0));
  EXPECT_EQ(m.SelectedRow, 0);
  w->SmallClick();
  EXPECT_EQ(m.PartEnd[1], 3) << "no new instance for an existing subcircuit";
  EXPECT_EQ(m.SelectedRow, 0);
}

TEST_F(SubcircuitTest, LibraryOnlyFromTheMainCircuitAndWithTheSelectedSubcircuit) {
  w->NewSubSizeClick(0);
  w->MnuCircuitClick(1);
  EXPECT_EQ(w->Label1.Caption, "Return to Main Circuit before opening Lib");
  EXPECT_TRUE(view.Calls.empty());
  // Returning from a new subcircuit places an instance and selects it, and that selection tells
  // the library which subcircuit is meant.
  w->SmallClick();
  ASSERT_EQ(m.SelectedRow, 1);
  w->MnuCircuitClick(1);
  ASSERT_EQ(view.Calls.size(), 1u);
  EXPECT_EQ(view.Calls[0], "ShowLibrary");
  EXPECT_EQ(m.LibSub, 1);
  // The name is padded with spaces to 44 characters, 6 + 38.
  EXPECT_EQ(m.LibEntryName, "NewSub" + std::string(38, ' '));
  EXPECT_EQ(m.CurrentSub, 0);
  EXPECT_TRUE(m.NeedsAnalysis);
}

TEST_F(SubcircuitTest, RefreshInstancePictureStoresTheInvertedSymbol) {
  for (int wd = 0; wd < kSymbolWords; ++wd) m.SubSymbol[3][wd] = 32767;
  m.SubSymbol[3][0] = 16383;  // pixel (0, 0) black
  w->RefreshInstancePicture(3);
  // Index 25 + 3, the picture shown by instances of subcircuit 3.
  const Bitmap& pic = symbols.MySymbols[28];
  EXPECT_EQ(pic.At(0, 0), kWhite);  // a stroke in the stored form
  EXPECT_EQ(pic.At(1, 0), kBlack);
  EXPECT_TRUE(w->SmallVisible);
}

}  // namespace
}  // namespace cirvo::test
