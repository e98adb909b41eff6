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

// Magnitude of a filtered byte read as signed: the sum over a row is the usual guess at which
// filter compresses best.
inline unsigned Cost(uint8_t v) {
  return static_cast<unsigned>(std::abs(static_cast<int>(static_cast<int8_t>(v))));
}

bool Deflate(const std::vector<uint8_t>& raw, std::string& out) {
  z_stream zs{};
  // Run-length matching: the filtered rows of a plot are long runs of zeros, which it packs
  // about as small as the full search in a fraction of the time.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  out.resize(deflateBound(&zs, static_cast<uLong>(raw.size())));
  zs.next_in = const_cast<Bytef*>(raw.data());
  zs.avail_in = static_cast<uInt>(raw.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const bool done = deflate(&zs, Z_FINISH) == Z_STREAM_END;
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return done;
}

}  // namespace

std::string EncodePng(const Bitmap& picture) {
  const int w = picture.Width, h = picture.Height;
  if (w <= 0 || h <= 0 || picture.Pixels.size() < size_t(w) * size_t(h)) return {};
  const size_t stride = size_t(w) * 3;
  // Each row with the filter (none, left or up) that leaves the smallest differences.
  std::vector<uint8_t> raw((stride + 1) * size_t(h));
  std::vector<uint8_t> row(stride), prev(stride, 0);
  for (int y = 0; y < h; ++y) {
    const uint32_t* pixel = picture.Pixels.data() + size_t(y) * size_t(w);
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixel[x];  // 0x00BBGGRR
      row[size_t(x) * 3] = uint8_t(c);
      row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
      row[size_t(x) * 3 + 2] = uint8_t(c >> 16);
    }
    // The first pixel has no left neighbour: its bytes count as themselves.
    unsigned none = 0, left = 0, above = 0;
    for (size_t i = 0; i < 3; ++i) {
      none += Cost(row[i]);
      left += Cost(row[i]);
      above += Cost(uint8_t(row[i] - prev[i]));
    }
    for (size_t i = 3; i < stride; ++i) {
      none += Cost(row[i]);
      left += Cost(uint8_t(row[i] - row[i - 3]));
      above += Cost(uint8_t(row[i] - prev[i]));
    }
    uint8_t* out = raw.data() + (stride + 1) * size_t(y);
    if (left < none && left <= above) {
      out[0] = 1;
      std::copy(row.begin(), row.begin() + 3, out + 1);
      for (size_t i = 3; i < stride; ++i) out[1 + i] = uint8_t(row[i] - row[i - 3]);
    } else if (above < none && above < left) {
      out[0] = 2;
      for (size_t i = 0; i < stride; ++i) out[1 + i] = uint8_t(row[i] - prev[i]);
    } else {
      out[0] = 0;
      std::copy(row.begin(), row.end(), out + 1);
    }
    prev.swap(row);
  }
  std::string deflated;
  if (!Deflate(raw, deflated)) return {};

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
