// The element pictures of the schematic editor (`MySymbols`) and the toolbar picture, read from
// the PBM files in the program's symbols folder.
//
// In the files a 1 is a stroke, so each file reads as the drawing it is. The element pictures are
// kept as white strokes on black, because they are painted with source invert: on the white
// canvas a stroke shows black and painting the picture again restores white. The toolbar picture
// is shown as it is, so it is kept as black strokes on white.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"

namespace cirvo {

constexpr int kSymbolCount = 34;   // pictures 1..34
constexpr int kSymbolPixels = 41;  // each 41 x 41 pixels
constexpr int kToolbarWidth = 47;  // 13 buttons of 24 pixels, top to bottom
constexpr int kToolbarHeight = 313;
constexpr int kToolbarButtonPixels = 24;

// Largest picture the reader accepts, so that a damaged size field cannot ask for gigabytes.
constexpr int kMaxPbmSide = 4096;
constexpr size_t kMaxPbmFileBytes = size_t(40) << 20;

// A one-bit picture as read: Bits[y * Width + x] is 1 for a stroke (a black pixel in PBM terms).
struct PbmPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Bits;
  uint8_t At(int x, int y) const { return Bits[size_t(y) * Width + x]; }
};

// Reads a plain (P1) or raw (P4) PBM picture from bytes. Anything else - another magic, a bad
// or oversized size, too few or stray pixels - is refused with a message in error.
bool ParsePbm(std::string_view data, PbmPicture& picture, std::string& error);
// Reads the PBM file at path; error names the file.
bool ReadPbmFile(const std::string& path, PbmPicture& picture, std::string& error);

// Stored form of an element picture: strokes white (kWhite), the rest black.
Bitmap StrokesWhiteOnBlack(const PbmPicture& picture);
// Display form: strokes black on white.
Bitmap StrokesBlackOnWhite(const PbmPicture& picture);

// File name of element picture index (1..34) in the symbols folder: "01.pbm" .. "34.pbm".
std::string SymbolFileName(int index);
inline const char* ToolbarFileName() {
  return "toolbar.pbm";
}

struct SymbolSet {
  std::array<Bitmap, kSymbolCount + 1> MySymbols;  // 1..34, index 0 unused
  Bitmap Toolbar;                                  // black strokes on white

  // Loads every picture from folder (normally ProgramFolder + "/symbols"). On any missing or
  // damaged file it returns false with a message and leaves the set as it was.
  bool Load(const std::string& folder, std::string& error);
};

}  // namespace cirvo
