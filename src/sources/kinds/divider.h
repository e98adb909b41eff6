// "Divider": setting 2 divided by the driving probe (setting 1) plus setting 3, limited to plus
// or minus setting 4; a last letter P, N, A or B there treats one sign of the probe apart.
#pragma once

#include <cmath>

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenDivider = 15;
}  // namespace cirvo

namespace cirvo::kinds {

class DividerKind : public Kind<DividerKind, kGenDivider> {
 public:
  const char* ShippedName() const override { return "DIV"; }
  int16_t DivMode = 0;  // 0 plain, 1 P, 2 N, 3 A, 4 B

  int DriverSetting() const override { return 1; }

  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  void Report(const GenReport& r) const override {
    r.Line("Div source=" + r.S[2] + "/probe(" + r.S[1] + ") +" + r.S[3] + ", limited to +/- " +
           r.S[4]);
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    auto& par = g.Par();
    const size_t j = size_t(n);
    const float sd = g.Scale(DriverOf(g, n));
    par[2][j] = ParseValue(set[2]) * sd;
    par[3][j] = ParseValue(set[3]);
    par[4][j] = ParseValue(set[4]);
    g.Input(n) = 0;
    std::string limit = UpperCase(set[4]);
    while (!limit.empty() && limit.back() == ' ') limit.pop_back();
    size_t first = limit.find_first_not_of(' ');
    limit = first == std::string::npos ? std::string() : limit.substr(first);
    DivMode = 0;
    if (!limit.empty()) {
      size_t at = std::string("PNAB").find(limit.back());
      if (at != std::string::npos) DivMode = int16_t(at + 1);
    }
  }

  void Evaluate(GenSweep& g, int n) override {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    const double p = g.Output(DriverOf(g, n));
    const double limit = par[4][j];
    double v = p != 0 ? par[2][j] / p + par[3][j] : limit;
    if (std::fabs(v) > limit) v = Sign(v) * limit;
    switch (DivMode) {
      case 1:
        if (p < 0) v = 0;
        break;
      case 2:
        if (p > 0) v = 0;
        break;
      case 3:
        if (p < 0) v = Sign(v) * limit;
        break;
      case 4:
        if (p > 0) v = Sign(v) * limit;
        break;
      default:
        break;  // plain: no sign treated apart
    }
    g.Input(n) = v;
  }
};

}  // namespace cirvo::kinds
