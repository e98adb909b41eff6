// One generator kind in one place: which setting names its driving probe, its line in the
// printed report, how its text settings become numbers before a pass, its value at every
// calculation step and whatever it remembers in between. Each kind is a GeneratorKind in its own
// file under sources/kinds/; generator_registry.cpp registers the built-in ones. The catalogue
// (report, driving probe), the analysis (one generator of a kind per circuit) and the time sweep
// (prepare, evaluate, restart, end of pass) reach a kind only through the registry.
//
// The registry holds one prototype per kind number; every time-domain engine keeps its own copy
// of each kind it runs (GeneratorSet), so two scope engines never share a running value.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/model.h"
#include "platform/host.h"
#include "platform/surface.h"

namespace cirvo {

enum GenKind : int {
  kGenNone = 0,
  kGenSteps = 1,
  kGenVariableDC = 2,
  kGenRectifier = 3,
  kGenDelayedCopy = 4,
  kGenWaveFile = 5,
  kGenPwmFile = 6,
  kGenSine = 7,
  kGenClip = 8,
  kGenNoise = 9,
  kGenComparator = 10,
  kGenQuantiser = 11,
  kGenConstant = 12,
  kGenMultiplier = 13,
  kGenPolynomial = 14,
  kGenDivider = 15,
  kGenSlidingMode = 16,
  kGenAgc = 17,
  kGenBattery = 18,
  kGenUnused = 19,
};

constexpr int kGenKindsRead = 20;  // the data file is read up to this kind

// The per-input parameters a kind may keep for input n: GenPar[j][n], j 1..4, n 1..4.
using GenParTable = std::array<std::array<float, kMaxInputs + 1>, 5>;

// What a generator kind sees of the time sweep that runs it. The engine fills one for every
// preparation and every calculation step; the pointers are into the engine's own state.
struct GenSweep {
  Model* M = nullptr;
  Host* HostRef = nullptr;  // random numbers (null while preparing)

  // The settings as the discretisation left them.
  double TimeStep = 0;  // seconds per calculation step
  double Timebase = 0;  // seconds per division
  int Iterations = 1;
  const float* Sensitivity = nullptr;  // screen units per output unit, outputs 0..kMaxOutputs
  int PixelStep = 1;
  int SamplesPerSweep = 480;

  // Where the sweep is.
  int BeamX = 0;
  bool Restart = false;  // the pass starts afresh
  double SimTime = 0;
  const int32_t* TraceY = nullptr;  // screen y per output
  double* SimVector = nullptr;      // inputs 1..InputCount, then the states

  // What the kinds keep per input or hand back to the engine.
  GenParTable* Par = nullptr;
  float* PhasePos = nullptr;  // the synchronising sine's position in twelfths of its period
  bool SyncByTrace = false;   // the synchronising sine follows the first trace
  std::string* StepFreqText = nullptr;

  // The measurements of the pass that just ended, per output.
  const double* DmmSumSq = nullptr;
  const double* DmmSum = nullptr;
  const double* DmmMax = nullptr;
  const double* DmmMin = nullptr;

  // Row `row` of the discretised model against the present inputs and states.
  double (*RowFn)(const void* engine, const Model& m, int row) = nullptr;
  const void* Engine = nullptr;
  double Row(int row) const { return RowFn(Engine, *M, row); }
  // Output o (1..OutputCount) in screen units.
  double Output(int o) const { return Row(M->StateCount + o); }
  // Scale of an output; an output number that names no output (a probe-driven kind without its
  // probe) counts as scale 1, so the parameters stay finite.
  float Scale(int output) const {
    if (output < 1 || output > kMaxOutputs) return 1;
    return Sensitivity[size_t(output)];
  }
};

// A source's report line as a kind writes it: the printer is at column 21 after ": ".
struct GenReport {
  Surface& Printer;
  const Model& M;
  const std::array<std::string, 5>& S;  // the generator's settings, 1..4 used
  const std::string& U;                 // "V" or "A"
  // A whole line.
  void Line(const std::string& text) const { Printer.Print(text, true); }
  // A line at column 22: head, then every line of the list in setting 4 followed by two spaces.
  void ListLine(const std::string& head) const;
  // An indented line at column 22.
  void IndentedLine(const std::string& text) const;
};

// How a generator's output repeats, as the periodic steady state asks before it starts (the
// pass is the period). Asked after the preparation, so the prepared values are in place.
struct GenRepeat {
  enum Mode {
    kTimeless,  // a function of the circuit's states (or a constant): repeats with any pass
    kPeriodic,  // a function of time with the period below (and perhaps of the states)
    kRunning,   // keeps a running value of its own or draws random numbers: never periodic
  };
  Mode How = kRunning;
  double Period = 0;  // seconds, for kPeriodic
  std::string Why;    // for kRunning: what the generator keeps, in a few words

  static GenRepeat Timeless() { return {kTimeless, 0, {}}; }
  static GenRepeat Every(double seconds) { return {kPeriodic, seconds, {}}; }
  static GenRepeat Running(std::string why) { return {kRunning, 0, std::move(why)}; }
};

class GeneratorKind {
 public:
  virtual ~GeneratorKind() = default;
  // A fresh copy with the same settings; the engine runs its own copies.
  virtual std::unique_ptr<GeneratorKind> Clone() const = 0;

  // Which generator setting (1..4) names the probe that drives the kind; 0 = not driven.
  virtual int DriverSetting() const { return 0; }
  // Kinds whose running values are not kept per input allow one generator per circuit.
  virtual bool OnePerCircuit() const { return false; }
  // The report line (or lines) describing the generator.
  virtual void Report(const GenReport& r) const = 0;

  // Before the kinds of a pass are prepared, on every copy the engine has.
  virtual void ClearPrepared(GenSweep&) {}
  // Turns the text settings of input n's generator into numbers. A fault sets the status code
  // and the preparation goes on.
  virtual void Prepare(GenSweep&, int /*n*/, GeneratorSlot& /*slot*/) {}
  // At the start of every sweep call, after the preparation.
  virtual void BeginSweep() {}
  // The value of input n at a restart before the first evaluation (0 unless the kind knows
  // better).
  virtual double RestartValue(const GenSweep&) const { return 0; }
  // Sets g.SimVector[n], the value of input n for this calculation step (it holds the value of
  // the step before).
  virtual void Evaluate(GenSweep& g, int n) = 0;
  // After a restart's evaluation at time 0.
  virtual void Restarted() {}
  // At the end of every pass, after the measurements.
  virtual void EndOfPass(GenSweep&) {}
  // Prints the kind's note on the scope screen half-way through a pass (nothing by default).
  virtual void PrintNote(Surface&) const {}
  // What the window's channel totals add for the kind, with its leading tab ("" = nothing).
  virtual std::string TotalsNote() const { return {}; }
  // Whether, and with which period, input n's output repeats over a pass (after Prepare). A
  // kind that does not say is taken as keeping a running value: the steady state refuses it.
  virtual GenRepeat Repeats(const GenSweep& /*g*/, int /*n*/) const {
    return GenRepeat::Running("does not say whether its output repeats");
  }
};

// The prototype of kind k (1..kGenKindsRead), null when no kind has that number.
const GeneratorKind* FindGeneratorKind(int k);

// Registers (or, with null, removes) the kind with number k and returns the one it replaces.
// The built-in kinds are registered on first use of the registry.
std::unique_ptr<GeneratorKind> RegisterGeneratorKind(int k, std::unique_ptr<GeneratorKind> kind);

// An engine's own copies of the kinds, made when a kind is first prepared.
class GeneratorSet {
 public:
  GeneratorSet() = default;
  GeneratorSet(const GeneratorSet& other) { *this = other; }
  GeneratorSet& operator=(const GeneratorSet& other);
  GeneratorSet(GeneratorSet&&) = default;
  GeneratorSet& operator=(GeneratorSet&&) = default;

  // The engine's copy of kind k, made from the registry if needed; null when k is not a kind.
  GeneratorKind* Get(int k);
  // The copy of kind k if the engine has one.
  GeneratorKind* Find(int k) const {
    return k >= 1 && k <= kGenKindsRead ? kinds_[size_t(k)].get() : nullptr;
  }
  // Every copy the engine has, in kind order.
  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& kind : kinds_)
      if (kind) f(*kind);
  }

 private:
  std::array<std::unique_ptr<GeneratorKind>, kGenKindsRead + 1> kinds_;
};

// The engine's copy of kind k as its own type, for the tests and the kinds' own helpers; null
// when the engine has none or it is of another type.
template <typename K>
K* KindAs(const GeneratorSet& set, int k) {
  return dynamic_cast<K*>(set.Find(k));
}

}  // namespace cirvo
