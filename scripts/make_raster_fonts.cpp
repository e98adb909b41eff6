// Writes src/platform/raster_font_data.cpp: DejaVu Sans and DejaVu Sans Mono (fonts-dejavu-core)
// in the sizes of the plot pictures, as bitmap tables for the software raster, rendered by the
// program's own Qt surface (the window's drawing, so the command line's pictures print the
// glyphs a window prints in these faces). Built and run by
// scripts/make_raster_fonts.sh; it checks the tables against the Qt surface on a set of texts
// before writing and fails when a text would print differently.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/plot_pictures.h"
#include "platform/safe_file_writer.h"
#include "qt_surface.h"

namespace {

using cirvo::Bitmap;
using cirvo::QtSurface;

// Twips per pixel on the surfaces made here: pixel sizes are multiplied by it on the way in, and
// To64 divides by it on the way out.
constexpr double kTwips = 15;
constexpr int kOriginX = 24, kOriginY = 12;  // pixels of the pen's start in a capture

// Candidates only: Capture drops the codes the face lacks. The ranges step over the control codes
// 127 to 159, and 0xFFFD has to stay because Composed draws it for a code without a glyph.
std::vector<uint32_t> Codes() {
  std::vector<uint32_t> codes;
  for (uint32_t c = 32; c < 127; ++c) codes.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) codes.push_back(c);
  for (uint32_t c = 0x391; c <= 0x3A9; ++c) codes.push_back(c);
  for (uint32_t c = 0x3B1; c <= 0x3C9; ++c) codes.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u,
                     0x20ACu, 0x2126u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2212u, 0x221Au,
                     0x221Eu, 0x2248u, 0x2260u, 0x2264u, 0x2265u, 0xFFFDu})
    codes.push_back(c);
  return codes;
}

// Handles codes up to 0xFFFF; there is no four-byte branch. 0x3A9 takes the two-byte one: 0xC0 |
// 14 gives 0xCE and 0x80 | 41 gives 0xA9.
std::string Utf8(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 63));
  } else {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 63));
    s += char(0x80 | (c & 63));
  }
  return s;
}

// Advance is in 64ths of a pixel, the box in whole pixels. Left runs from the pen to the first
// inked column and can be negative; Top runs from the baseline up to the first inked row. Ink
// holds Width * Height entries, row by row. A blank glyph keeps its Advance with a zero box and no
// Ink.
struct Glyph {
  uint32_t Code;
  int Advance;
  int Left, Top, Width, Height;
  std::vector<bool> Ink;
};

struct Face {
  std::string Name;  // the C++ name
  std::string Family;
  double Points;
  int Ascent, Descent;
  std::vector<Glyph> Glyphs;
  // Pen adjustment in 64ths of a pixel, keyed by left and right code; a pair that needs none has
  // no entry.
  std::map<std::pair<uint32_t, uint32_t>, int> Kerns;
  // Letter sequences the window prints as one glyph, longest first, with the glyph's code.
  std::vector<std::pair<std::u32string, uint32_t>> Ligatures;
};

// Twips to the nearest 64th of a pixel: 105 twips are 7 pixels, so 448; 100 twips give 426.67, so
// 427.
int To64(double twips) {
  return static_cast<int>(std::lround(twips / kTwips * 64));
}

// A face to capture: the family asked for by name (not the picture's list of names, which picks
// whatever the machine has), in the picture's size.
struct Source {
  const char* Family;
  double Points;
};

// The text as the window prints it, on a white picture.
Bitmap Printed(const Source& picture, const std::string& text, int width) {
  // The width is in pixels. The height of 48 must match the one in Composed, as the two pictures
  // are compared pixel for pixel.
  QtSurface s(width * kTwips, 48 * kTwips, kTwips);
  s.SetFont(picture.Family, picture.Points, false);
  s.BackColour = cirvo::kWhite;
  s.ForeColour = cirvo::kBlack;
  s.Cls();
  s.CurrentX = kOriginX * kTwips;
  s.CurrentY = kOriginY * kTwips;
  s.Print(text);
  return s.Snapshot();
}

// Prints the text alone and keeps the bounding box of the pixels that are not white. The advance
// comes from the text width instead, so a space still moves the pen. For a ligature, text is the
// letter sequence and code the single code it is filed under.
Glyph CaptureGlyph(const Source& picture, QtSurface& probe, int baseline, uint32_t code,
                   const std::string& text) {
  Glyph g{code, To64(probe.TextWidth(text)), 0, 0, 0, 0, {}};
  const Bitmap b = Printed(picture, text, 100);
  int x0 = b.Width, y0 = b.Height, x1 = -1, y1 = -1;
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x)
      if ((b.At(x, y) & 0xFFFFFF) != cirvo::kWhite) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 >= 0) {
    g.Left = x0 - kOriginX;
    // With the baseline at row 24 and the first ink in row 15, Top is 9; Composed subtracts it
    // again to find the row.
    g.Top = baseline - y0;
    g.Width = x1 - x0 + 1;
    g.Height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) g.Ink.push_back((b.At(x, y) & 0xFFFFFF) != cirvo::kWhite);
  }
  return g;
}

// Declared ahead because Capture draws from its half-built face to find out which sequences are
// ligatures.
Bitmap Composed(const Face& f, const std::u32string& text, int width);

// Fills the face in a fixed order: glyphs first, then kerning, which needs their advances, then
// ligatures, which are found by comparing a real print with one composed from those glyphs and
// kerns. Ends the program when Qt substitutes another family.
Face Capture(const std::string& name, const Source& picture) {
  Face face;
  face.Name = name;
  face.Points = picture.Points;
  QtSurface probe(100 * kTwips, 48 * kTwips, kTwips);
  probe.SetFont(picture.Family, picture.Points, false);
  const QFontMetricsF fm(probe.Font(), &const_cast<QImage&>(probe.Image()));
  const QRawFont raw = QRawFont::fromFont(probe.Font());
  face.Family = raw.familyName().toStdString();
  if (face.Family != picture.Family) {
    std::fprintf(stderr, "%s is not installed (Qt offers %s): install fonts-dejavu-core\n",
                 picture.Family, face.Family.c_str());
    std::exit(1);
  }
  face.Ascent = static_cast<int>(std::lround(fm.ascent() * 64));
  face.Descent = static_cast<int>(std::lround(fm.descent() * 64));
  // Composed works the baseline out again from the stored Ascent, so both roundings must agree. An
  // ascent of 12.4 pixels is stored as 794; (794 + 32) / 64 is 12, the same as rounding 12.4 here.
  const int baseline = kOriginY + static_cast<int>(std::lround(fm.ascent()));
  // Only codes the face itself has; for the others Qt could print a glyph borrowed from another
  // font.
  std::vector<uint32_t> codes;
  for (uint32_t c : Codes())
    if (raw.supportsCharacter(char32_t(c))) codes.push_back(c);
  for (uint32_t c : codes)
    face.Glyphs.push_back(CaptureGlyph(picture, probe, baseline, c, Utf8(c)));
  for (const Glyph& a : face.Glyphs)
    for (const Glyph& b : face.Glyphs) {
      // What the pair's width differs by from the two advances is the kerning: advances of 640 and
      // 600 with a pair width of 1180 store -60.
      const int pair = To64(probe.TextWidth(Utf8(a.Code) + Utf8(b.Code)));
      if (pair != a.Advance + b.Advance)
        face.Kerns[{a.Code, b.Code}] = pair - a.Advance - b.Advance;
    }
  // Ligatures: a sequence that prints otherwise than its letters becomes a glyph of its own
  // (codes of the presentation forms).
  const std::pair<std::u32string, uint32_t> candidates[] = {
      {U"ffi", 0xFB03}, {U"ffl", 0xFB04}, {U"ff", 0xFB00}, {U"fi", 0xFB01}, {U"fl", 0xFB02}};
  // Held back until the loop ends. Composed does not need them meanwhile: the candidates run
  // longest first, so no ligature already recorded occurs inside a later one, and each is compared
  // as single letters.
  std::vector<Glyph> extra;
  for (const auto& [seq, code] : candidates) {
    std::string utf8;
    for (char32_t c : seq) utf8 += Utf8(c);
    if (Printed(picture, utf8, 100).Pixels == Composed(face, seq, 100).Pixels) continue;
    face.Ligatures.push_back({seq, code});
    extra.push_back(CaptureGlyph(picture, probe, baseline, code, utf8));
  }
  // Find returns the first match, so a glyph already filed under the code is replaced and not
  // doubled.
  for (Glyph& g : extra) {
    face.Glyphs.erase(std::remove_if(face.Glyphs.begin(), face.Glyphs.end(),
                                     [&](const Glyph& o) { return o.Code == g.Code; }),
                      face.Glyphs.end());
    face.Glyphs.push_back(g);
  }
  std::sort(face.Glyphs.begin(), face.Glyphs.end(),
            [](const Glyph& a, const Glyph& b) { return a.Code < b.Code; });
  return face;
}

const Glyph* Find(const Face& f, uint32_t c) {
  for (const Glyph& g : f.Glyphs)
    if (g.Code == c) return &g;
  return nullptr;
}

// The text drawn from the tables, as the raster surface draws it.
Bitmap Composed(const Face& f, const std::u32string& text, int width) {
  Bitmap b(width, 48, cirvo::kWhite);
  const int baseline = kOriginY + (f.Ascent + 32) / 64;
  // In 64ths of a pixel. Only the whole pixels place a glyph, while the fraction is carried on:
  // two advances of 420 put the next glyphs at 6 and then 13 pixels, not 12.
  int pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = nullptr;
    // The first match wins, so the longest-first order matters: with "ff" ahead of "ffi", the
    // longer ligature would never be drawn.
    for (const auto& [seq, code] : f.Ligatures)
      if (text.compare(i, seq.size(), seq) == 0) {
        g = Find(f, code);
        // Stops on the last letter of the sequence: the loop's own step then moves past it, and
        // the kerning below is looked up from that letter to the next.
        i += seq.size() - 1;
        break;
      }
    if (!g) g = Find(f, text[i]);
    if (!g) g = Find(f, 0xFFFD);
    const int x = kOriginX + (pen >> 6) + g->Left, y = baseline - g->Top;
    for (int r = 0; r < g->Height; ++r)
      for (int c = 0; c < g->Width; ++c)
        if (g->Ink[size_t(r) * g->Width + c]) b.At(x + c, y + r) = cirvo::kBlack;
    pen += g->Advance;
    if (i + 1 < text.size()) {
      auto k = f.Kerns.find({text[i], text[i + 1]});
      if (k != f.Kerns.end()) pen += k->second;
    }
  }
  return b;
}

// Returns how many texts print differently from the tables; main writes nothing unless this is 0
// for both faces.
int Check(const Face& f, const Source& picture) {
  std::vector<std::u32string> texts = {U"office flow fifty affluent",
                                       U"ffi ffl ff fi fl Tff",
                                       U"10kHz",
                                       U"100Hz",
                                       U"1MHz",
                                       U"-20dB",
                                       U"0dB",
                                       U"ms/div",
                                       U"AVAW Te -T Yo LT",
                                       U"\u00b5s 1k\u03a9 45\u00b0",
                                       U"0.5V",
                                       U"Vout CH1 CH2 2.5m",
                                       U"-180\u00b0",
                                       U"1.234567e-05"};
  // Runs through every captured glyph, 24 to a text. Ligature glyphs appear here by their own
  // code, so this also compares the single character with the ink captured from its letters.
  std::u32string all;
  for (const Glyph& g : f.Glyphs) all += char32_t(g.Code);
  for (size_t i = 0; i < all.size(); i += 24) texts.push_back(all.substr(i, 24));
  // Pairs with kerning, a few at a time.
  std::u32string kerned;
  for (const auto& [pair, adjust] : f.Kerns) {
    kerned += char32_t(pair.first);
    kerned += char32_t(pair.second);
    // The space keeps the second letter of one pair from standing directly before the first of the
    // next, which could kern as well.
    kerned += U' ';
    if (kerned.size() >= 45) {
      texts.push_back(kerned);
      kerned.clear();
    }
  }
  int bad = 0;
  for (const std::u32string& t : texts) {
    std::string utf8;
    for (char32_t c : t) utf8 += Utf8(c);
    // Room for the origin and 16 pixels a character, so 24 characters get 424 pixels; the text has
    // to fit, as Composed draws without wrapping.
    const int width = 40 + static_cast<int>(t.size()) * 16;
    const Bitmap want = Printed(picture, utf8, width), got = Composed(f, t, width);
    if (want.Pixels != got.Pixels) {
      ++bad;
      // Which words of it.
      size_t start = 0;
      // Each word is printed again on its own to name the culprit. A difference that arises only
      // between words names none, but the text still counts in bad.
      while (start < t.size()) {
        size_t end = t.find(U' ', start);
        if (end == std::u32string::npos) end = t.size();
        const std::u32string word = t.substr(start, end - start);
        std::string w8;
        for (char32_t c : word) w8 += Utf8(c);
        if (!word.empty() && Printed(picture, w8, width).Pixels != Composed(f, word, width).Pixels)
          std::fprintf(stderr, "%s: prints differently: \"%s\"\n", f.Name.c_str(), w8.c_str());
        start = end + 1;
      }
    }
  }
  std::fprintf(stderr, "%s (%s %.2f pt): %zu glyphs, %zu kerning pairs, %zu texts, %d differ\n",
               f.Name.c_str(), f.Family.c_str(), f.Points, f.Glyphs.size(), f.Kerns.size(),
               texts.size(), bad);
  return bad;
}

// Writes the bit table, the glyph table, the optional kerning and ligature tables, and last the
// RasterFont that points to them.
std::string Emit(const Face& f) {
  std::string out, bits;
  char buf[160];
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> starts;
  size_t bit = 0;
  for (const Glyph& g : f.Glyphs) {
    starts.push_back(uint32_t(bit));
    for (bool on : g.Ink) {
      // The glyphs are packed without padding, so one may start inside a byte. After a 5 by 7
      // glyph the next starts at bit 35: byte 4, mask 0x80 >> 3, which is 0x10. The start is
      // stored in bits.
      if (bit % 8 == 0) bytes.push_back(0);
      if (on) bytes.back() |= uint8_t(0x80 >> (bit % 8));
      ++bit;
    }
  }
  // C++ has no empty arrays, so a face without ink gets one zero byte; empty kerning and ligature
  // tables are left out and become nullptr, 0.
  if (bytes.empty()) bytes.push_back(0);
  out += "const uint8_t k" + f.Name + "Bits[] = {\n";
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s0x%02X,%s", i % 16 == 0 ? "    " : " ", bytes[i],
                  i % 16 == 15 || i + 1 == bytes.size() ? "\n" : "");
    out += buf;
  }
  out += "};\n\nconst RasterGlyph k" + f.Name + "Glyphs[] = {\n";
  for (size_t i = 0; i < f.Glyphs.size(); ++i) {
    const Glyph& g = f.Glyphs[i];
    std::snprintf(buf, sizeof buf, "    {0x%04X, %d, %d, %d, %d, %d, %u},\n", g.Code, g.Advance,
                  g.Left, g.Top, g.Width, g.Height, starts[i]);
    out += buf;
  }
  out += "};\n\n";
  if (!f.Kerns.empty()) {
    out += "const RasterKern k" + f.Name + "Kerns[] = {\n";
    for (const auto& [pair, adjust] : f.Kerns) {
      std::snprintf(buf, sizeof buf, "    {0x%04X, 0x%04X, %d},\n", pair.first, pair.second,
                    adjust);
      out += buf;
    }
    out += "};\n\n";
  }
  if (!f.Ligatures.empty()) {
    out += "const RasterLigature k" + f.Name + "Ligatures[] = {\n";
    // Keeps the longest-first order of the face. A sequence of two letters is padded with 0, so
    // "fi" becomes {0x0066, 0x0069, 0x0000}.
    for (const auto& [seq, code] : f.Ligatures) {
      std::snprintf(buf, sizeof buf, "    {0x%04X, {0x%04X, 0x%04X, 0x%04X}},\n", code, seq[0],
                    seq[1], seq.size() > 2 ? seq[2] : 0);
      out += buf;
    }
    out += "};\n\n";
  }
  std::snprintf(buf, sizeof buf,
                "const RasterFont k%sFont{\"%s\", %g, %d, %d, k%sGlyphs, %zu, k%sBits,\n",
                f.Name.c_str(), f.Family.c_str(), f.Points, f.Ascent, f.Descent, f.Name.c_str(),
                f.Glyphs.size(), f.Name.c_str());
  out += buf;
  const std::string name = f.Name;
  out += f.Kerns.empty() ? std::string("    nullptr, 0, ")
                         : "    k" + name + "Kerns, " + std::to_string(f.Kerns.size()) + ", ";
  out += f.Ligatures.empty()
             ? std::string("nullptr, 0};\n\n")
             : "k" + name + "Ligatures, " + std::to_string(f.Ligatures.size()) + "};\n\n";
  return out;
}

}  // namespace

// Exits with 2 for wrong arguments and 1 for a missing face, a failed check or a failed write. The
// sizes come from the plot pictures' constants, so a change there calls for a new run.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_raster_fonts OUT.cpp\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const Source sansSource{"DejaVu Sans", cirvo::kFreqPlotPicture.FontPoints};
  const Source monoSource{"DejaVu Sans Mono", cirvo::kScopePlotPicture.FontPoints};
  const Face sans = Capture("Sans", sansSource);
  const Face mono = Capture("Mono", monoSource);
  // Added rather than joined with ||, so that both faces are checked and reported even when the
  // first one fails.
  if (Check(sans, sansSource) + Check(mono, monoSource) != 0) return 1;
  std::string text =
      "// Generated by scripts/make_raster_fonts.sh from DejaVu Sans and DejaVu Sans Mono in the\n"
      "// sizes of the plot pictures, as the program's Qt surface draws them (no smoothing). Do "
      "not\n"
      "// edit; run the script again.\n"
      "//\n"
      "// The glyphs are DejaVu's: Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.\n"
      "// Bitstream Vera is a trademark of Bitstream, Inc. DejaVu changes are in public domain.\n"
      "// They keep their own licence (bitstream-vera), whose full text is in "
      "packaging/copyright.\n"
      "#include <cstdint>\n\n#include \"platform/raster_font.h\"\n\n"
      "namespace cirvo {\nnamespace {\n\n// clang-format off\n";
  // The names given to Capture turn into kSansFont and kMonoFont, which the accessors below spell
  // out; change them together.
  text += Emit(sans) + Emit(mono);
  text +=
      "// clang-format on\n\n}  // namespace\n\n"
      "const RasterFont& RasterSansFont() {\n  return kSansFont;\n}\n\n"
      "const RasterFont& RasterMonoFont() {\n  return kMonoFont;\n}\n\n}  // namespace cirvo\n";
  std::string error;
  if (!cirvo::WriteFileSafely(argv[1], text, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
