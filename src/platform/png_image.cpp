#include "platform/png_image.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace cirvo {

namespace {

void Put32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                         static_cast<uInt>(body.size()))));
}

// Sum of the filtered bytes read as signed: the usual guess at which filter compresses best.
unsigned long Cost(const uint8_t* row, size_t n) {
  unsigned long sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<unsigned long>(std::abs(int(int8_t(row[i]))));
  return sum;
}

}  // namespace

std::string EncodePng(const Bitmap& picture) {
  const int w = picture.Width, h = picture.Height;
  if (w <= 0 || h <= 0 || picture.Pixels.size() < size_t(w) * size_t(h)) return {};
  const size_t stride = size_t(w) * 3;
  // Each row with the filter (none, left or up) that leaves the smallest differences.
  std::vector<uint8_t> raw((stride + 1) * size_t(h));
  std::vector<uint8_t> row(stride), prev(stride, 0), sub(stride), up(stride);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = picture.At(x, y);  // 0x00BBGGRR
      row[size_t(x) * 3] = uint8_t(c);
      row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
      row[size_t(x) * 3 + 2] = uint8_t(c >> 16);
    }
    for (size_t i = 0; i < stride; ++i) {
      sub[i] = uint8_t(row[i] - (i >= 3 ? row[i - 3] : 0));
      up[i] = uint8_t(row[i] - prev[i]);
    }
    const unsigned long none = Cost(row.data(), stride), left = Cost(sub.data(), stride),
                        above = Cost(up.data(), stride);
    uint8_t filter = 0;
    const std::vector<uint8_t>* chosen = &row;
    if (left < none && left <= above) {
      filter = 1, chosen = &sub;
    } else if (above < none && above < left) {
      filter = 2, chosen = &up;
    }
    uint8_t* out = raw.data() + (stride + 1) * size_t(y);
    out[0] = filter;
    std::copy(chosen->begin(), chosen->end(), out + 1);
    prev.swap(row);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string deflated(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, raw.data(),
                static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  deflated.resize(size);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  Put32(header, uint32_t(w));
  Put32(header, uint32_t(h));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive, no interlace
  Chunk(png, "IHDR", header);
  std::string dpi;
  Put32(dpi, 3780);  // pixels per metre: 96 per inch
  Put32(dpi, 3780);
  dpi += '\x01';
  Chunk(png, "pHYs", dpi);
  Chunk(png, "IDAT", deflated);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace cirvo
