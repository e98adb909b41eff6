/*
 * Converts a drawn wave track to and from text records. The text starts with a magic word and a
 * version, then holds one number per dot from kWaveFirstDot on. ReadWaveFile loads a file under a
 * size limit and passes it to ParseWaveFile, while WriteWaveFile stores what WaveFileText builds.
 */
#include "sources/wave_file.h"

#include "model/record.h"
#include "platform/safe_file_writer.h"

namespace cirvo {

namespace {

const char kMagic[] = "CRVW";

void WriteCurve(RecordWriter& w, const WaveTrackDots& track) {
  for (int d = kWaveFirstDot; d <= kWaveLastDot; ++d) w.NumberLine(track[size_t(d)]);
}

}  // namespace

bool ParseWaveFile(const std::string& data, WaveTrackDots& track, std::string& error) {
  RecordReader reader(data);
  error.clear();
  std::string magic;
  if (!reader.ReadText(magic) || magic != kMagic) {
    error = "not a wave file";
    return false;
  }
  int16_t version = 0;
  std::string ignored;
  reader.ReadInt16(version);
  reader.ReadText(ignored);  // a single-precision number nobody uses

  // Works on a copy, so a failed parse leaves the caller's track as it was, and dots the file does
  // not cover keep their old values.
  WaveTrackDots read = track;
  // The index of the last value, not their number: the loop includes it, and -1 reads nothing.
  long count = kWaveCurveDots - 1;
  if (version != 1) {
    reader.ReadText(ignored);
    reader.ReadText(ignored);
    reader.ReadNumber(count, -1, 32767);  // -1: the file holds no values
  }
  for (long i = 0; i <= count && !reader.Failed(); ++i) {
    int16_t value = 0;
    if (!reader.ReadInt16(value)) break;
    long dot = kWaveFirstDot + i;
    // Values beyond the track are still read but dropped, since count may reach 32767.
    if (dot < kWaveDots) read[size_t(dot)] = value;
  }
  if (reader.Failed()) {
    error = reader.Error();
    return false;
  }
  track = read;
  return true;
}

std::string WaveFileText(const WaveTrackDots& track) {
  RecordWriter w;
  w.Text(kMagic).Number(kWaveFileVersion).Number(0).EndLine();
  WriteCurve(w, track);
  return w.Data();
}

std::string WaveFileTextCounted(const WaveTrackDots& track, int version, const std::string& first,
                                const std::string& second) {
  RecordWriter w;
  w.Text(kMagic).Number(version).Number(0).EndLine();
  w.Text(first).Text(second).EndLine();
  // One less than the number of values, to match the inclusive loop in ParseWaveFile.
  w.NumberLine(kWaveCurveDots - 1);
  WriteCurve(w, track);
  return w.Data();
}

bool ReadWaveFile(const std::string& path, WaveTrackDots& track, std::string& error) {
  std::string data;
  if (!ReadRegularFile(path, data, error, kMaxWaveFileBytes, "too large for a wave file"))
    return false;
  if (!ParseWaveFile(data, track, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Replaced whole: a cut write leaves the old wave file, never half of the new one.
bool WriteWaveFile(const std::string& path, const WaveTrackDots& track, std::string& error) {
  return WriteFileSafely(path, WaveFileText(track), error);
}

}  // namespace cirvo
