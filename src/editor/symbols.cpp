/*
 * Turns PBM pictures into the bitmaps the editor paints. SymbolSet::Load asks ReadSized for each
 * file, which goes through ReadPbmFile to ParsePbm; that reads the header with a shared position
 * and hands the rest to the plain or the raw raster parser. The one-bit result is then coloured by
 * ToBitmap. Results are built in local objects and moved out at the end, so a failed ParsePbm or
 * Load leaves the caller's picture or set as it was.
 */
#include "editor/symbols.h"

#include <cstdio>
#include <memory>

#include "platform/safe_file_writer.h"

namespace cirvo {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips white space and '#' comments (to the end of their line) in the header.
void SkipHeaderSpace(std::string_view data, size_t& pos) {
  while (pos < data.size()) {
    if (IsSpace(data[pos])) {
      ++pos;
    } else if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n' && data[pos] != '\r') ++pos;
    } else {
      break;
    }
  }
}

// A positive decimal size field, at most kMaxPbmSide.
bool ReadSize(std::string_view data, size_t& pos, int& value, const char* what,
              std::string& error) {
  SkipHeaderSpace(data, pos);
  if (pos >= data.size() || data[pos] < '0' || data[pos] > '9') {
    error = std::string("the picture's ") + what + " is missing";
    return false;
  }
  long long v = 0;
  while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9') {
    v = v * 10 + (data[pos] - '0');
    // Checked after each digit, so v stays at or below 40969 (4096 * 10 + 9) and cannot overflow
    // however many digits the file holds. Leading zeros are accepted: 0041 gives 41.
    if (v > kMaxPbmSide) {
      error = std::string("the picture's ") + what + " is larger than " +
              std::to_string(kMaxPbmSide) + " pixels";
      return false;
    }
    ++pos;
  }
  if (v == 0) {
    error = std::string("the picture's ") + what + " is 0";
    return false;
  }
  // The digits must end at white space, a comment or the end of the data, so 41x is refused
  // instead of being read as 41.
  if (pos < data.size() && !IsSpace(data[pos]) && data[pos] != '#') {
    error = std::string("the picture's ") + what + " is not a number";
    return false;
  }
  value = int(v);
  return true;
}

// Pixels may stand apart or run together, since each character is taken by itself. Comments are
// not skipped here: a # counts as a wrong character.
bool ParsePlainRaster(std::string_view data, size_t pos, PbmPicture& pic, std::string& error) {
  size_t need = pic.Bits.size(), got = 0;
  for (; pos < data.size(); ++pos) {
    char c = data[pos];
    if (IsSpace(c)) continue;
    if (c != '0' && c != '1') {
      error = got < need ? "the picture holds a character other than 0 and 1"
                         : "the picture has more pixels than its size";
      return false;
    }
    // Tested before the store below, which would otherwise write past the end of Bits.
    if (got == need) {
      error = "the picture has more pixels than its size";
      return false;
    }
    pic.Bits[got++] = uint8_t(c - '0');
  }
  if (got < need) {
    error =
        "the picture ends after " + std::to_string(got) + " of " + std::to_string(need) + " pixels";
    return false;
  }
  return true;
}

bool ParseRawRaster(std::string_view data, size_t pos, PbmPicture& pic, std::string& error) {
  // Exactly one white space character separates the header from the packed rows.
  if (pos >= data.size() || !IsSpace(data[pos])) {
    error = "the picture ends after its header";
    return false;
  }
  ++pos;
  // Each row is padded to whole bytes: 41 pixels take (41 + 7) / 8 = 6 bytes, and the last 7 bits
  // are unused.
  size_t rowBytes = (size_t(pic.Width) + 7) / 8;
  size_t need = rowBytes * size_t(pic.Height);
  // The separator was found before pos, so pos is at most data.size() and the subtraction cannot
  // wrap. Bytes after the last row are ignored.
  if (data.size() - pos < need) {
    error = "the picture ends after " + std::to_string(data.size() - pos) + " of " +
            std::to_string(need) + " bytes";
    return false;
  }
  for (int y = 0; y < pic.Height; ++y) {
    const unsigned char* row =
        reinterpret_cast<const unsigned char*>(data.data() + pos + size_t(y) * rowBytes);
    // The leftmost pixel is the highest bit of its byte: x = 9 is bit 6 of row[1].
    for (int x = 0; x < pic.Width; ++x)
      pic.Bits[size_t(y) * pic.Width + x] = uint8_t((row[x / 8] >> (7 - x % 8)) & 1);
  }
  return true;
}

Bitmap ToBitmap(const PbmPicture& pic, uint32_t stroke, uint32_t ground) {
  Bitmap b(pic.Width, pic.Height, ground);
  for (size_t i = 0; i < pic.Bits.size() && i < b.Pixels.size(); ++i)
    if (pic.Bits[i]) b.Pixels[i] = stroke;
  return b;
}

bool ReadSized(const std::string& path, int width, int height, PbmPicture& pic,
               std::string& error) {
  if (!ReadPbmFile(path, pic, error)) return false;
  if (pic.Width != width || pic.Height != height) {
    error = path + ": the picture is " + std::to_string(pic.Width) + " x " +
            std::to_string(pic.Height) + " pixels instead of " + std::to_string(width) + " x " +
            std::to_string(height);
    return false;
  }
  return true;
}

}  // namespace

bool ParsePbm(std::string_view data, PbmPicture& picture, std::string& error) {
  if (data.size() < 2 || data[0] != 'P' || (data[1] != '1' && data[1] != '4')) {
    error = "not a PBM picture";
    return false;
  }
  bool plain = data[1] == '1';
  size_t pos = 2;
  if (pos < data.size() && !IsSpace(data[pos]) && data[pos] != '#') {
    error = "not a PBM picture";
    return false;
  }
  PbmPicture pic;
  if (!ReadSize(data, pos, pic.Width, "width", error) ||
      !ReadSize(data, pos, pic.Height, "height", error))
    return false;
  // Not for the raw form: its parser expects the separator still at pos, and the first packed byte
  // may itself look like white space or a #.
  if (plain) SkipHeaderSpace(data, pos);  // a comment may still stand before the pixels
  // Both sides are 1..4096 by now, so this asks for at most 16777216 bytes.
  pic.Bits.assign(size_t(pic.Width) * size_t(pic.Height), 0);
  if (!(plain ? ParsePlainRaster(data, pos, pic, error) : ParseRawRaster(data, pos, pic, error)))
    return false;
  picture = std::move(pic);
  return true;
}

bool ReadPbmFile(const std::string& path, PbmPicture& picture, std::string& error) {
  // A regular file only, up to a limit: neither a huge file nor a device can exhaust memory.
  std::string data;
  if (!ReadRegularFile(path, data, error, kMaxPbmFileBytes, "the file is too large for a picture"))
    return false;
  std::string why;
  if (!ParsePbm(data, picture, why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

Bitmap StrokesWhiteOnBlack(const PbmPicture& picture) {
  return ToBitmap(picture, kWhite, kBlack);
}

Bitmap StrokesBlackOnWhite(const PbmPicture& picture) {
  return ToBitmap(picture, kBlack, kWhite);
}

std::string SymbolFileName(int index) {
  char name[16];
  // The buffer fits any int: the longest name, -2147483648.pbm, takes 15 characters and the
  // closing zero.
  std::snprintf(name, sizeof name, "%02d.pbm", index);
  return name;
}

bool SymbolSet::Load(const std::string& folder, std::string& error) {
  SymbolSet loaded;
  PbmPicture pic;
  for (int i = 1; i <= kSymbolCount; ++i) {
    if (!ReadSized(folder + "/" + SymbolFileName(i), kSymbolPixels, kSymbolPixels, pic, error))
      return false;
    loaded.MySymbols[i] = StrokesWhiteOnBlack(pic);
  }
  if (!ReadSized(folder + "/" + ToolbarFileName(), kToolbarWidth, kToolbarHeight, pic, error))
    return false;
  loaded.Toolbar = StrokesBlackOnWhite(pic);
  *this = std::move(loaded);
  return true;
}

}  // namespace cirvo
