/*
 * Evaluates the transfer functions at typed frequencies and lays the results out as text. The
 * Lines functions build the table without a surface, and the Show functions print it, so the text
 * can also be had without a window. Every evaluation goes through Sanalyze and overwrites the Gain
 * and Phase in FreqState, so a row must be formatted before the next frequency is evaluated. The
 * gains are not divided by the sweep's reference probe.
 */
#include "freq/frequency_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "freq/coefficients.h"
#include "model/notation.h"

namespace cirvo {
namespace {

constexpr double kTwoPi = 6.283185308;

// The phase in degrees, rounded down to hundredths.
std::string PhaseText(double phase) {
  // 5729.6 is hundredths of a degree per radian. Rounding is towards minus infinity: 1 rad gives
  // 57.29, while -1 rad gives -57.3.
  return NumberText(std::floor(phase * 5729.6) / 100);
}

// The null surface asks for values without a plot. The frequency gets the same TimeScale
// conversion as in the sweep.
void Evaluate(const Model& m, FreqState& f, const std::string& freqText) {
  double hz = ParseValue(freqText);
  Sanalyze(m, f, hz * kTwoPi / m.TimeScale, nullptr);
}

int ProbeOf(const Model& m, int output) {
  return output >= 0 && output < int(m.OutputProbe.size()) ? m.OutputProbe[output] : 0;
}

}  // namespace

std::string FormatTwoDigitsTwoDecimals(double x) {
  if (!std::isfinite(x)) return NumberText(x);
  // Rounded before printing because printf would turn the exact half 0.125 into 0.12; this gives
  // 0.13.
  double rounded = std::round(std::fabs(x) * 100) / 100;  // halves away from zero
  char buf[64];
  std::snprintf(buf, sizeof buf, "%05.2f", rounded);
  std::string text = buf;
  // The sign is added after padding, so -3.5 becomes "-03.50". A value that rounds to zero, such
  // as -0.004, gets no minus.
  if (x < 0 && rounded != 0) text = "-" + text;
  return text;
}

std::vector<TableLine> SingleFreqLines(const Model& m, FreqState& f, const std::string& freqText) {
  Evaluate(m, f, freqText);
  std::vector<std::string> header{"#     Gain"};
  AppendAtColumn(header, 16, "Transfer");
  AppendAtColumn(header, 30, "Phase");
  std::vector<TableLine> lines;
  for (const auto& h : header) lines.push_back({h, kBlack});
  // Output 0 is not used, so the highest index is one less than the array size.
  int outputs = std::clamp<int>(m.ProbeCount, 0, kFreqOutputs - 1);
  for (int j = 1; j <= outputs; ++j) {
    int probe = ProbeOf(m, j);
    // 8.6859 is 20 / ln 10 and turns the natural logarithm into dB: a gain of 2 gives 06.02.
    std::vector<std::string> row{NumberText(double(probe)) + " " + "  " +
                                 FormatTwoDigitsTwoDecimals(8.6859 * std::log(f.Gain[j])) +
                                 " dB   " + FormatValue(f.Gain[j]) + ProbeUnit(m, probe) +
                                 f.TransferUnit};
    AppendAtColumn(row, 30, PhaseText(f.Phase[j]) + " ");
    // A row may have wrapped into several lines; each takes the colour of the output's curve.
    for (const auto& r : row) lines.push_back({r, m.TraceColour[j]});
  }
  return lines;
}

void ShowSingleFreq(const Model& m, FreqState& f, const std::string& freqText, Surface& sfData) {
  std::vector<TableLine> lines = SingleFreqLines(m, f, freqText);
  sfData.Cls();
  for (const TableLine& line : lines) {
    sfData.ForeColour = line.Colour;
    sfData.Print(line.Text, true);
  }
  sfData.ForeColour = kBlack;
}

SomeFreqTable SomeFreqLines(const Model& m, FreqState& f, const std::string& list) {
  SomeFreqTable table;
  // The added comma closes the last item. The loop runs while a comma is left, so without it
  // "10,100" would lose its second frequency.
  std::string rest = list + ",";
  int shown = std::clamp<int>(m.ProbeCount, 0, 3);
  table.Header.push_back("Frequency     ");
  table.ClipText = "Frequency     ";
  for (int b = 1; b <= shown; ++b) {
    std::string number = NumberText(double(ProbeOf(m, b)));
    // Each probe takes 22 columns. The headings start at 17, 39 and 61, the gains at 15, 37 and
    // 59, and the phases at 28, 50 and 72; the three formulas must change together.
    AppendAtColumn(table.Header, 22 * b - 5, "Probe  (" + number + " " + ")   deg    ");
    table.ClipText += "\tProbe  (" + number + ")   deg";
  }
  while (rest.find(',') != std::string::npos) {
    std::string piece = NextItem(rest);
    std::vector<std::string> row{piece + "Hz  "};
    table.ClipText += "\r\n" + piece + "Hz  ";
    Evaluate(m, f, piece);
    for (int c = 1; c <= shown; ++c) {
      std::string gain = FormatValue(f.Gain[c]) + ProbeUnit(m, ProbeOf(m, c)) + f.TransferUnit;
      std::string phase = PhaseText(f.Phase[c]);
      AppendAtColumn(row, 22 * c - 7, gain);
      AppendAtColumn(row, 22 * c + 6, phase + " ");
      table.ClipText += "\t" + gain + "   " + phase;
    }
    table.Rows.insert(table.Rows.end(), row.begin(), row.end());
  }
  return table;
}

void ShowSomeFreq(const Model& m, FreqState& f, const std::string& list, Surface& sffResult,
                  std::string& someFreqText) {
  SomeFreqTable table = SomeFreqLines(m, f, list);
  sffResult.Cls();
  sffResult.ForeColour = kBlack;
  for (size_t i = 0; i < table.Header.size(); ++i)
    sffResult.Print(table.Header[i], i + 1 < table.Header.size());
  // The rows start at a fixed height, whatever position the header left behind.
  sffResult.CurrentX = 0;
  sffResult.CurrentY = 240;
  for (const std::string& row : table.Rows) sffResult.Print(row, true);
  someFreqText = table.ClipText;
}

}  // namespace cirvo
