// Wave files: the hand-drawn curve of a wave track as text in the record syntax.
//
//   version 1:  "CRVW",1,0            magic, version, a number readers ignore
//               481 lines             the dots 4..484, one number per line
//   other:      "CRVW",v,0            (v not 1)
//               two strings           ignored
//               c                     count
//               c + 1 numbers         the dots 4..4 + c (none for c = -1)
//
// A file that is not a wave file, is cut short or holds a number that is no 16-bit integer is
// refused as a whole: the track is only written when the file was read completely. Values of a
// long file beyond dot 600 (the end of the track) are read but not kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/model.h"

namespace cirvo {

using WaveTrackDots = std::array<int16_t, kWaveDots>;

constexpr int kWaveFirstDot = 4;  // the curve: dots 4..484
constexpr int kWaveLastDot = 484;
constexpr int kWaveCurveDots = kWaveLastDot - kWaveFirstDot + 1;  // 481
constexpr int kWaveFileVersion = 1;                               // the version written by Export

// Reads the text of a wave file. On success the dots it holds are written into track and true
// is returned; otherwise track is unchanged and error says why.
bool ParseWaveFile(const std::string& data, WaveTrackDots& track, std::string& error);

// The text of a version 1 wave file with dots 4..484 of track.
std::string WaveFileText(const WaveTrackDots& track);
// The text of a wave file of another version (2 and up) with the two ignored strings and the
// count 480, so it holds the same dots 4..484.
std::string WaveFileTextCounted(const WaveTrackDots& track, int version,
                                const std::string& first = "", const std::string& second = "");

// The same on files. Only a regular file of at most kMaxWaveFileBytes is read.
constexpr size_t kMaxWaveFileBytes = 1 << 20;
bool ReadWaveFile(const std::string& path, WaveTrackDots& track, std::string& error);
bool WriteWaveFile(const std::string& path, const WaveTrackDots& track, std::string& error);

}  // namespace cirvo
