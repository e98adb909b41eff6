// The single-frequency table (gain in dB, transfer value and phase of every probe at one
// frequency) and the some-frequencies table (up to three probes at a list of frequencies).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "freq/freq_state.h"
#include "model/model.h"
#include "platform/surface.h"

namespace cirvo {

struct TableLine {
  std::string Text;
  uint32_t Colour = kBlack;
};

// The single-frequency table at the frequency typed in freqText.
std::vector<TableLine> SingleFreqLines(const Model& m, FreqState& f, const std::string& freqText);
// Clears sfData and prints the table into it.
void ShowSingleFreq(const Model& m, FreqState& f, const std::string& freqText, Surface& sfData);

struct SomeFreqTable {
  std::vector<std::string> Header;  // the header (more than one line only when it wraps)
  std::vector<std::string> Rows;    // printed from y = 240 on
  std::string ClipText;             // tab-separated, lines joined by CR LF
};
// The some-frequencies table for the comma-separated list.
SomeFreqTable SomeFreqLines(const Model& m, FreqState& f, const std::string& list);
// Clears sffResult, prints the table and leaves the clipboard text in someFreqText.
void ShowSomeFreq(const Model& m, FreqState& f, const std::string& list, Surface& sffResult,
                  std::string& someFreqText);

// A number in the form "##00.00": at least two integer digits, two decimals.
std::string FormatTwoDigitsTwoDecimals(double x);

}  // namespace cirvo
