#include "freq/curves_csv.h"

#include <algorithm>
#include <cmath>

#include "freq/frequency_sweep.h"
#include "model/csv_number.h"

namespace cirvo {

std::string FrequencyCurvesCsv(const Model& m, const FreqState& f) {
  // The sweep shows at most six outputs and lowers the count to that.
  const int outputs = std::min<int>(m.ProbeCount, kFreqOutputs - 1);
  std::string out = "f";
  for (int j = 1; j <= outputs; ++j) {
    const std::string name = ProbeCurveName(m, j);
    out += "," + name + "_dB," + name + "_deg";
  }
  out += "\n";
  const size_t rowMax = size_t(2 * outputs + 1) * (kCsvNumberMax + 1) + 1;
  const size_t start = out.size();
  out.resize(start + f.SweptPoints.size() * rowMax);
  char* c = out.data() + start;
  for (const FreqState::SweptPoint& p : f.SweptPoints) {
    c = WriteCsvNumber(c, p.FreqHz);
    for (int j = 1; j <= outputs; ++j) {
      *c++ = ',';
      c = WriteCsvNumber(c, 20 * std::log10(p.Gain[size_t(j)]));
      *c++ = ',';
      c = WriteCsvNumber(c, p.Phase[size_t(j)] * 180 / 3.14159265358979323846);
    }
    *c++ = '\n';
  }
  out.resize(size_t(c - out.data()));
  return out;
}

}  // namespace cirvo
