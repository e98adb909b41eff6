// Bitmap fonts for the software raster: DejaVu Sans and DejaVu Sans Mono, the faces the plot
// pictures print in on a Debian system with fonts-dejavu-core, in the pictures' sizes, rendered
// once without smoothing (as the windows draw text) and compiled in, so a picture drawn without a
// windowing system needs no font files and looks the same on every machine. The tables are
// written by scripts/make_raster_fonts.sh; positions and sizes are in 1/64 pixel.
#pragma once

#include <cstdint>
#include <string>

namespace cirvo {

struct RasterGlyph {
  uint32_t Code;     // Unicode code point
  int16_t Advance;   // pen advance, 1/64 pixel
  int8_t Left, Top;  // ink box: first column right of the pen, first row above the baseline
  uint8_t Width, Height;
  uint32_t Bits;  // first bit of the ink box in the font's bit array, rows top down, MSB first
};

struct RasterKern {
  uint32_t First, Second;  // code points, sorted by First then Second
  int16_t Adjust;          // added to First's advance when Second follows, 1/64 pixel
};

// Letters the face prints as one glyph (a zero ends a sequence shorter than three).
struct RasterLigature {
  uint32_t Glyph;
  uint32_t Sequence[3];
};

struct RasterFont {
  const char* Family;
  double Points;              // at 96 pixels per inch (15 twips per pixel)
  int Ascent, Descent;        // 1/64 pixel
  const RasterGlyph* Glyphs;  // sorted by Code
  int GlyphCount;
  const uint8_t* Bits;
  const RasterKern* Kerns;
  int KernCount;
  const RasterLigature* Ligatures;  // longest first
  int LigatureCount;

  const RasterGlyph* Find(uint32_t code) const;
  int Kerning(uint32_t first, uint32_t second) const;
};

// The compiled-in faces.
const RasterFont& RasterSansFont();
const RasterFont& RasterMonoFont();

// The face a font name asks for: fixed pitch for Courier or a mono family, else the sans face.
const RasterFont& RasterFontFor(const std::string& name);

// A text's code points: UTF-8, or Latin-1 where it is not valid UTF-8 (circuit files of older
// versions hold Latin-1 bytes such as the micro sign).
std::u32string DecodeText(const std::string& text);

}  // namespace cirvo
