// The PNG writer: a file any reader takes (signature, chunk lengths and CRCs, IHDR) whose pixels
// read back exactly, whichever row filters it chose. The reader here is written from the PNG
// format's rules, independently of the writer.
#include "platform/png_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cirvo {
namespace {

uint32_t Get32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
         uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Reads an 8-bit RGB PNG; fails the test on anything malformed.
Bitmap Read(const std::string& png, std::vector<std::string>& chunks) {
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  size_t at = 8;
  int w = 0, h = 0;
  std::string idat;
  while (at + 12 <= png.size()) {
    const uint32_t n = Get32(png, at);
    const std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, n);
    EXPECT_EQ(Get32(png, at + 8 + n),
              crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), n + 4))
        << type;
    chunks.push_back(type);
    if (type == "IHDR") {
      w = int(Get32(data, 0)), h = int(Get32(data, 4));
      EXPECT_EQ(data.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
    } else if (type == "IDAT") {
      idat += data;
    }
    at += 12 + n;
  }
  EXPECT_EQ(at, png.size());
  const size_t stride = size_t(w) * 3;
  std::vector<uint8_t> raw((stride + 1) * size_t(h));
  uLongf size = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
            Z_OK);
  EXPECT_EQ(size, raw.size());
  Bitmap b(w, h);
  std::vector<uint8_t> prev(stride, 0), row(stride);
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = raw.data() + (stride + 1) * size_t(y);
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= 3 ? row[i - 3] : 0, up = prev[i], c = i >= 3 ? prev[i - 3] : 0;
      const int pred = in[0] == 0   ? 0
                       : in[0] == 1 ? a
                       : in[0] == 2 ? up
                       : in[0] == 3 ? (a + up) / 2
                                    : Paeth(a, up, c);
      EXPECT_LE(in[0], 4);
      row[i] = uint8_t(in[1 + i] + pred);
    }
    for (int x = 0; x < w; ++x)
      b.At(x, y) = row[size_t(x) * 3] | row[size_t(x) * 3 + 1] << 8 | row[size_t(x) * 3 + 2] << 16;
    prev = row;
  }
  return b;
}

TEST(PngImage, PixelsReadBackExactly) {
  // Flat areas, a gradient (left filter), repeated rows (up filter) and noise.
  Bitmap picture(37, 23, kWhite);
  uint32_t r = 12345;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      if (y < 6) continue;
      if (y < 12) {
        picture.At(x, y) = uint32_t(x * 7) | uint32_t(x * 3) << 8 | uint32_t(200 - x) << 16;
      } else if (y < 17) {
        picture.At(x, y) = (x % 5 == 0) ? 0x0000FF : 0xC0C0C0;
      } else {
        r = r * 1103515245 + 12345;
        picture.At(x, y) = (r >> 8) & 0xFFFFFF;
      }
    }
  std::vector<std::string> chunks;
  const Bitmap back = Read(EncodePng(picture), chunks);
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "IEND"}));
  ASSERT_EQ(back.Width, picture.Width);
  ASSERT_EQ(back.Height, picture.Height);
  EXPECT_EQ(back.Pixels, picture.Pixels);
}

TEST(PngImage, APictureWithoutPixelsHasNoFile) {
  EXPECT_EQ(EncodePng(Bitmap()), "");
  EXPECT_EQ(EncodePng(Bitmap(0, 5)), "");
  Bitmap cut(4, 4);
  cut.Pixels.resize(3);  // fewer pixels than its size
  EXPECT_EQ(EncodePng(cut), "");
}

}  // namespace
}  // namespace cirvo
