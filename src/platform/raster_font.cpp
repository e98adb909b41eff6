/*
 * Looks up glyphs and kerning pairs in a font's tables, picks a face by name and turns text bytes
 * into code points. Both lookups are binary searches, so they work only while the tables keep
 * their sort order.
 */
#include "platform/raster_font.h"

#include <algorithm>
#include <cctype>

namespace cirvo {

const RasterGlyph* RasterFont::Find(uint32_t code) const {
  const RasterGlyph* end = Glyphs + GlyphCount;
  // The search gives the first entry not below the code, which may be a larger one or the end, so
  // both are ruled out before it is returned.
  const RasterGlyph* g = std::lower_bound(
      Glyphs, end, code, [](const RasterGlyph& a, uint32_t c) { return a.Code < c; });
  return g != end && g->Code == code ? g : nullptr;
}

int RasterFont::Kerning(uint32_t first, uint32_t second) const {
  const RasterKern* end = Kerns + KernCount;
  const RasterKern* k = std::lower_bound(Kerns, end, std::make_pair(first, second),
                                         [](const RasterKern& a, std::pair<uint32_t, uint32_t> b) {
                                           return std::make_pair(a.First, a.Second) < b;
                                         });
  return k != end && k->First == first && k->Second == second ? k->Adjust : 0;
}

const RasterFont& RasterFontFor(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A match anywhere in the name is enough: "Courier New" and "DejaVu Sans Mono" both count as
  // fixed pitch.
  const bool fixed =
      lower.find("courier") != std::string::npos || lower.find("mono") != std::string::npos;
  return fixed ? RasterMonoFont() : RasterSansFont();
}

namespace {

// The code points of UTF-8 text; false at the first malformed sequence, or with replace a U+FFFD
// for each malformed byte.
bool DecodeUtf8(const std::string& text, std::u32string& out, bool replace) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int more = 0;
    // The smallest code point that needs a sequence of this length. E0 80 80 decodes to 0, below
    // 0x800, and is rejected as overlong.
    uint32_t c = b, least = 0;
    bool bad = false;
    if (b < 0x80) {
    } else if (b >= 0xC2 && b < 0xE0) {
      more = 1, c = b & 31, least = 0x80;
    } else if (b >= 0xE0 && b < 0xF0) {
      more = 2, c = b & 15, least = 0x800;
    } else if (b >= 0xF0 && b < 0xF5) {
      more = 3, c = b & 7, least = 0x10000;
    } else {
      bad = true;
    }
    for (int k = 1; k <= more && !bad; ++k) {
      // Past the end of the text a 0 stands in, which is no continuation byte, so a sequence cut
      // short is malformed.
      const auto n = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
      if ((n & 0xC0) != 0x80) {
        bad = true;
      } else {
        // The bytes C2 B5 start with c = 2 and give (2 << 6) | 0x35 = 0xB5, the micro sign.
        c = (c << 6) | (n & 63);
      }
    }
    if (!bad && (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))) bad = true;
    if (bad) {
      if (!replace) return false;
      out += U'\uFFFD';
      // Only one byte is skipped, so the next one is tried as a start of its own: E2 41 gives
      // U+FFFD and then "A".
      ++i;
      continue;
    }
    out += static_cast<char32_t>(c);
    i += 1 + more;
  }
  return true;
}

}  // namespace

std::u32string DecodeText(const std::string& text) {
  std::u32string out;
  if (DecodeUtf8(text, out, false)) return out;
  // The strict attempt leaves the code points it read before the malformed byte.
  out.clear();
  // Text that names the replacement character itself stays UTF-8, as the windows read it.
  if (text.find("\xEF\xBF\xBD") != std::string::npos) {
    DecodeUtf8(text, out, true);
    return out;
  }
  for (char c : text) out += static_cast<char32_t>(static_cast<unsigned char>(c));
  return out;
}

}  // namespace cirvo
