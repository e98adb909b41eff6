#include "freq/curves_csv.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
  // Each row is made in room for its longest text and appended whole.
  std::vector<char> row(size_t(2 * outputs + 1) * (kCsvNumberMax + 1) + 1);
  out.reserve(out.size() + f.SweptPoints.size() * size_t(2 * outputs + 1) * 14);
  for (const FreqState::SweptPoint& p : f.SweptPoints) {
    char* c = WriteCsvNumber(row.data(), p.FreqHz);
    for (int j = 1; j <= outputs; ++j) {
      *c++ = ',';
      c = WriteCsvNumber(c, 20 * std::log10(p.Gain[size_t(j)]));
      *c++ = ',';
      c = WriteCsvNumber(c, p.Phase[size_t(j)] * 180 / 3.14159265358979323846);
    }
    *c++ = '\n';
    out.append(row.data(), c);
  }
  return out;
}

}  // namespace cirvo
