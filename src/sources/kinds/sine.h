// "Sine": setting 1 Hz, phase setting 2 degrees, amplitude setting 3, offset setting 4. The sine
// of the circuit's phase-controlled switches also moves their synchronisation.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "sources/kinds/kind_helpers.h"
#include "sources/sine_block.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenSine = 7;
}  // namespace cirvo

namespace cirvo::kinds {

class SineKind : public Kind<SineKind, kGenSine> {
 public:
  // The true period of the prepared angular frequency (a sine of 0 Hz is a constant).
  GenRepeat Repeats(const GenSweep& g, int n) const override {
    const double omega = std::fabs(double(g.Par()[1][size_t(n)]));
    if (omega == 0) return GenRepeat::Timeless();
    return GenRepeat::Every(2 * std::acos(-1.0) / omega);
  }

  const char* ShippedName() const override { return "SIN"; }
  CircuitTies Ties() const override { return {.SwitchPhase = true}; }

  std::string DialogNote(const std::string& sourceName) const override {
    if (Contains(sourceName, "#")) return "has 12p gate control, input = probe 1";
    if (Contains(sourceName, "*")) return "has 12p gate control, input = VAR";
    return {};
  }

  // SIN(offset amplitude frequency 0 0 phase in degrees). As the engine prepares it: 2 pi f and
  // the phase in radians are single precision, and so are the frequency and the phase in
  // degrees that give them back (50 Hz is 50, not 50.000000936).
  bool SpiceSource(const GeneratorSlot& slot, SpiceSourceForm& form) const override {
    constexpr double kExactTwoPi = 6.283185307179586;
    const auto& set = slot.Setting;
    const double omega = double(float(ParseValue(set[1]) * kExactTwoPi));
    const double phase = double(float(LeadingNumber(set[2]) * kExactTwoPi / 360));
    form.Function = "SIN";
    form.Args = {double(ParseValue(set[4])),
                 double(ParseValue(set[3])),
                 double(float(omega / kExactTwoPi)),
                 0,
                 0,
                 double(float(phase * 360 / kExactTwoPi))};
    return true;
  }

  void Report(const GenReport& r) const override {
    r.Line("Sine source " + r.S[1] + "Hz, Amplitude=" + r.S[3] + r.U + ", Phase=" + r.S[2] +
           " , Offset= " + r.S[4] + r.U);
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    auto& par = g.Par();
    const size_t j = size_t(n);
    par[1][j] = float(ParseValue(set[1]) * kTwoPi);
    par[2][j] = float(EngineeringValue(set[2]) * kTwoPi / 360);
    par[3][j] = ParseValue(set[3]);
    par[4][j] = ParseValue(set[4]);
  }

  void Evaluate(GenSweep& g, int n) override {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    const double a = g.SimTime() * par[1][j] + par[2][j];
    // Most steps: the argument expected, its sine worked out, no group to start and no switches
    // to synchronise. That path calls nothing.
    Lookahead& la = ahead_[j];
    const unsigned head = la.Head;
    const double sine = la.Sine[head];
    if (la.Arg[head] == a && head % kGroup != 0 && !std::isnan(sine) && n != g.M().TimedSwitches) {
      Advance(la, head);
      g.Input(n) = par[4][j] + par[3][j] * sine;
      return;
    }
    EvaluateFully(g, n, a);
  }

 private:
  // The sines of the steps to come, worked out sixteen at a time while the sweep runs: its time
  // goes on by one time step from step to step, so the arguments ahead are known. Each queued
  // argument is formed exactly as Evaluate forms it, and each sine is std::sin's: the vector
  // path's (BlockSinesOrLeft) or, where that leaves a NaN, std::sin's own when the argument
  // comes. An argument that is not the one expected (a restart, another time step, new
  // settings) starts the queue afresh from it.
  static constexpr unsigned kGroup = 16, kQueue = 64, kLead = 32;  // kQueue a power of two
  static_assert(kGroup % kBlockLanes == 0 && kLead % kGroup == 0 && kQueue % kGroup == 0);
  struct Lookahead {
    // A ring: the group in use, the next one ready, and the arguments queued kLead steps ahead
    // of their use, one a step; a group's sines are worked out kGroup steps before they are
    // needed, so the processor works them out while it goes on with the steps.
    // NaN: no argument is equal to one, so the first comes as unexpected.
    std::array<double, kQueue> Arg = NotYet(), Sine{};
    unsigned Head = 0;                  // the entry expected next
    double Last = 0;                    // the time of the last argument queued
    double Step = 0, W = 0, Phase = 0;  // as the queue was started
    static std::array<double, kQueue> NotYet() {
      std::array<double, kQueue> none;
      none.fill(std::nan(""));
      return none;
    }
  };
  std::array<Lookahead, kMaxInputs + 1> ahead_{};
  SinePath path_ = BestSinePath();

  // The group's sines; the library path leaves them all to the steps.
  [[gnu::noinline, gnu::cold]] void WorkOut(Lookahead& la, unsigned first) const {
    BlockSinesOrLeft(path_, &la.Arg[first], &la.Sine[first], int(kGroup));
  }

  // Queues the argument kLead steps on and moves to the next entry; returns where it queued.
  static unsigned Advance(Lookahead& la, unsigned head) {
    const unsigned queued = (head + kLead) & (kQueue - 1);
    la.Last += la.Step;
    la.Arg[queued] = la.Last * la.W + la.Phase;
    la.Head = (head + 1) & (kQueue - 1);
    return queued;
  }

  // Starts the queue at this step's argument a: the arguments up to the lead and the first
  // group's sines (the next group's are worked out at this step, as usual).
  [[gnu::noinline, gnu::cold]] void StartQueue(const GenSweep& g, int n, double a) {
    Lookahead& la = ahead_[size_t(n)];
    const auto& par = g.Par();
    la.Step = g.TimeStep();
    la.W = par[1][size_t(n)];
    la.Phase = par[2][size_t(n)];
    double t = g.SimTime();
    la.Arg[0] = a;
    for (unsigned k = 1; k < kLead; ++k) {
      t += la.Step;
      la.Arg[k] = t * la.W + la.Phase;
    }
    WorkOut(la, 0);
    la.Last = t;
    la.Head = 0;
  }

  [[gnu::always_inline]] double Ahead(const GenSweep& g, int n, double a) {
    Lookahead& la = ahead_[size_t(n)];
    if (la.Arg[la.Head] != a) StartQueue(g, n, a);
    const unsigned head = la.Head;
    const unsigned queued = Advance(la, head);
    // A group is worked out the step after its last argument went in, so that the vector loads
    // find the arguments already written.
    if ((queued & (kGroup - 1)) == 0) WorkOut(la, (queued - kGroup) & (kQueue - 1));
    const double sine = la.Sine[head];
    return std::isnan(sine) ? LibrarySine(a) : sine;
  }

  [[gnu::noinline, gnu::cold]] static double LibrarySine(double a) { return std::sin(a); }

  [[gnu::noinline]] void EvaluateFully(GenSweep& g, int n, double a) {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    g.Input(n) = par[4][j] + par[3][j] * Ahead(g, n, a);
    if (n == g.M().TimedSwitches) Synchronise(g, a);
  }

  // The sine that synchronises the phase-controlled switches moves PhasePos (and, with Q
  // switches, PhaseSetting).
  static void Synchronise(GenSweep& g, double a) {
    Model& m = g.M();
    double w = g.SyncByTrace() ? (2490.0 - g.TraceY(1)) / 600 : m.VarSourceValue;
    double f;
    if (m.HasQ) {
      w = std::clamp(w, 0.0, 12.0);
      m.PhaseSetting = float(w);
      f = a / kTwoPi;
    } else {
      w = std::clamp(w, -6.0, 6.0);
      f = a / kTwoPi + w / 12;
    }
    float& pos = g.PhasePos();
    pos = float((f - std::floor(f)) * 12);
    if (pos >= 12) pos = 0;  // single rounding of 11.99999...
  }
};

}  // namespace cirvo::kinds
