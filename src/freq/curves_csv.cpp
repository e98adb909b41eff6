#include "freq/curves_csv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "freq/frequency_sweep.h"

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
  char buf[64];
  for (const FreqState::SweptPoint& p : f.SweptPoints) {
    std::snprintf(buf, sizeof buf, "%.9g", p.FreqHz);
    out += buf;
    for (int j = 1; j <= outputs; ++j) {
      std::snprintf(buf, sizeof buf, ",%.9g,%.9g", 20 * std::log10(p.Gain[size_t(j)]),
                    p.Phase[size_t(j)] * 180 / 3.14159265358979323846);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

}  // namespace cirvo
