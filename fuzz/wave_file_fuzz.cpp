// libFuzzer target for the wave file reader:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//     fuzz/wave_file_fuzz.cpp src/sources/wave_file.cpp src/model/record.cpp \
//     src/model/notation.cpp -o wave_file_fuzz && ./wave_file_fuzz
// Any bytes are either read completely or refused with a message and the track untouched; an
// accepted file leaves the dots before the curve alone and writes back as a file that reads the
// same curve.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sources/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cirvo::WaveTrackDots track{};
  for (int d = 0; d < cirvo::kWaveDots; ++d) track[size_t(d)] = int16_t(d * 7 - 2000);
  const cirvo::WaveTrackDots before = track;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!cirvo::ParseWaveFile(text, track, error)) {
    if (track != before || error.empty()) std::abort();
    return 0;
  }
  for (int d = 0; d < cirvo::kWaveFirstDot; ++d)
    if (track[size_t(d)] != before[size_t(d)]) std::abort();
  cirvo::WaveTrackDots again{};
  if (!cirvo::ParseWaveFile(cirvo::WaveFileText(track), again, error)) std::abort();
  for (int d = cirvo::kWaveFirstDot; d <= cirvo::kWaveLastDot; ++d)
    if (again[size_t(d)] != track[size_t(d)]) std::abort();
  return 0;
}
