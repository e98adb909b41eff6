// libFuzzer target for the picture reader of the symbols folder:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//     fuzz/pbm_fuzz.cpp src/editor/symbols.cpp -o pbm_fuzz && ./pbm_fuzz -max_len=4096
// Any bytes must give either a picture of the size its header states or a refusal with a message.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cirvo::PbmPicture picture;
  std::string error;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (cirvo::ParsePbm(bytes, picture, error)) {
    if (picture.Width < 1 || picture.Height < 1 || picture.Width > cirvo::kMaxPbmSide ||
        picture.Height > cirvo::kMaxPbmSide ||
        picture.Bits.size() != size_t(picture.Width) * size_t(picture.Height))
      std::abort();
    for (uint8_t bit : picture.Bits)
      if (bit > 1) std::abort();
    cirvo::Bitmap stored = cirvo::StrokesWhiteOnBlack(picture);
    if (stored.Pixels.size() != picture.Bits.size()) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
