// "Rectifier": a thyristor rectifier of setting 1 pulses (negative: half wave) on mains of
// setting 2 Vrms at setting 3 Hz, fired at the angle of setting 4 ("VA" from the variable DC
// level, "FP" from the first trace).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenRectifier = 3;
}  // namespace cirvo

namespace cirvo::kinds {

class RectifierKind : public Kind<RectifierKind, kGenRectifier> {
 public:
  const char* ShippedName() const override { return "RECT"; }
  int16_t PulseCount = 0;
  float MainsStep = 0, PulseAngle = 0, RectAmplitude = 0, FireWindow = 0;
  int16_t RectMode = 0;  // 0 fixed angle, 1 from the variable DC level, 2 from the first trace
  float RectPhase = 0;
  float Alpha = 0;

  bool OnePerCircuit() const override { return true; }

  // The output repeats with every firing: the phase advances MainsStep per calculation step and
  // goes back by PulseAngle.
  GenRepeat Repeats(const GenSweep& g, int) const override {
    if (MainsStep == 0) return GenRepeat::Timeless();
    return GenRepeat::Every(double(PulseAngle) / std::fabs(double(MainsStep)) * g.TimeStep());
  }

  void Report(const GenReport& r) const override {
    r.Line(r.S[1] + " - thyristor rectifier has mains input of " + r.S[2] + " Vrms at " + r.S[3] +
           "Hz, alpha=" + r.S[4] + "  deg");
  }

  void Prepare(GenSweep& g, int, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    PulseCount = RoundToInt16(LeadingNumber(set[1]));
    MainsStep = float(LeadingNumber(set[3]) * kTwoPi * g.TimeStep());
    PulseAngle = PulseCount == 0 ? 6.2831855f : float(kTwoPi / std::abs(PulseCount));
    RectAmplitude = float(ParseValue(set[2]) * 1.4142);
    FireWindow = float(PulseAngle / 2 + kTwoPi / 4);
    RectMode = 0;
    if (g.BeamX() == 0) RectPhase = 0;
    const std::string alpha = UpperCase(set[4]);
    if (Contains(alpha, "VA")) RectMode = 1;
    if (Contains(alpha, "FP")) RectMode = 2;
    if (RectMode == 0) Alpha = float(LeadingNumber(alpha) * kTwoPi / 360);
  }

  void Evaluate(GenSweep& g, int n) override {
    if (RectMode == 1) Alpha = float(g.M().VarSourceValue * kTwoPi / 360);
    if (RectMode == 2) Alpha = float((g.TraceY(1) - 690) * kTwoPi / 7200);
    Alpha = std::clamp(Alpha, 0.0f, 3.0f);
    RectPhase += MainsStep;
    if (RectPhase > Alpha + FireWindow) RectPhase -= PulseAngle;  // next thyristor
    double v = RectAmplitude * std::sin(double(RectPhase));
    if (PulseCount < 0 && v < 0) v = 0;
    g.Input(n) = v;
  }

  void Restarted() override { RectPhase = Alpha + FireWindow; }
};

}  // namespace cirvo::kinds
