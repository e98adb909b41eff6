// "Wave file" and "PWM file": the drawn wave of track 1 or 2 of the waveform editor at setting 1
// units per division, ten divisions lasting setting 2 seconds each (0: the wave follows the beam).
#pragma once

#include <algorithm>
#include <cmath>

#include "model/checked_index.h"
#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kinds' numbers in the generator data file.
inline constexpr int kGenWaveFile = 5;
inline constexpr int kGenPwmFile = 6;
}  // namespace cirvo

namespace cirvo::kinds {

template <int Track, int Number>
class TrackKind : public Kind<TrackKind<Track, Number>, Number> {
 public:
  float WaveScale = 0;
  double WavePeriod = 0;

  const char* ShippedName() const override { return Track == 1 ? "WA" : "PWM"; }
  int WaveTrack() const override { return Track; }
  bool OnePerCircuit() const override { return true; }

  // A wave without a period of its own follows the beam: it repeats with every pass.
  GenRepeat Repeats(const GenSweep& g, int) const override {
    return GenRepeat::Every(WavePeriod != 0 ? std::fabs(WavePeriod) : 10 * g.Timebase());
  }

  void Report(const GenReport& r) const override {
    r.Line(std::string(Track == 1 ? "Wave" : "PWM") + " File = " + r.TrackName(Track) + " ,  at " +
           r.S[1] + r.U + "/div");
  }

  void Prepare(GenSweep&, int, GeneratorSlot& slot) override {
    WaveScale = ParseValue(slot.Setting[1]) / 40;
    WavePeriod = double(ParseValue(slot.Setting[2])) * 10;  // ten divisions of the drawn wave
  }

  void Evaluate(GenSweep& g, int n) override {
    double i = WavePeriod != 0 ? 4 + Fraction(g.SimTime() / WavePeriod) * 480
                               : g.BeamX() / 15.0;  // the wave follows the beam
    // Not a number when the timebase is (a timebase of 1e39 and more): the sweep stops.
    int64_t dot = 0;
    if (!CheckedIndex(g.M(), std::clamp(i, 0.0, double(kWaveDots - 1)), 0, kWaveDots - 1, dot,
                      "wave table position"))
      return;
    g.Input(n) = g.M().WaveData[Track][size_t(dot)] * double(WaveScale);
  }
};

using WaveFileKind = TrackKind<1, kGenWaveFile>;
using PwmFileKind = TrackKind<2, kGenPwmFile>;

}  // namespace cirvo::kinds
