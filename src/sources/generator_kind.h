// One generator kind in one place: its number and shipped match text, which setting names its
// driving probe, what it ties to in the circuit, how the generator dialog, the circuit file and
// the SPICE deck treat it, its line in the printed report, how its text settings become numbers
// before a pass, its value at every calculation step and whatever it remembers in between. Each
// kind is a GeneratorKind in its own file under sources/kinds/; generator_registry.cpp registers
// the built-in ones. The catalogue, the analysis, the dialogs, the properties, the circuit file,
// the SPICE deck and the time sweep reach a kind only through the registry.
//
// The registry holds one prototype per kind number; every time-domain engine keeps its own copy
// of each kind it runs (GeneratorSet), so two scope engines never share a running value.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "platform/host.h"
#include "platform/surface.h"

namespace cirvo {

// A source whose name matches no kind. Each kind's own number is in its header
// (sources/kinds/), beside its class.
constexpr int kGenNone = 0;
// Kind 19 of the shipped data file holds no generator ("(not used)"): a number free for a kind.
constexpr int kGenUnused = 19;

// Kinds 1..kGenKindsRead are read from the data file (kGenKindsRead is in model.h, beside the
// match texts); a name matches kinds up to kGenKindsMatched only.
constexpr int kGenKindsMatched = kGenKindsRead - 1;

// The per-input parameters a kind may keep for input n: GenPar[j][n], j 1..4, n 1..4.
using GenParTable = std::array<std::array<float, kMaxInputs + 1>, 5>;

// The measurements of the pass that just ended, for one output.
struct PassMeasures {
  double SumSq = 0, Sum = 0, Max = 0, Min = 0;
};

// What a generator kind sees of the time-domain engine that runs it, and what it may change
// there: its input's value, the kinds' shared parameter table, the synchronising sine's position
// and the note of the steps' frequency. The engine's side (timesim's EngineGenSweep) binds a view
// to its own state once and keeps it; a step costs no rebuilding.
class GenSweep {
 public:
  Model& M() const { return *m_; }
  // Random numbers of the engine's host (noise); only while evaluating.
  double Random() const { return host_->Random(); }

  // --- the settings as the discretisation left them ---
  double TimeStep() const { return *timeStep_; }  // seconds per calculation step
  double Timebase() const { return *timebase_; }  // seconds per division
  int Iterations() const { return *iterations_; }
  int PixelStep() const { return *pixelStep_; }
  int SamplesPerSweep() const { return *samplesPerSweep_; }
  // Screen units per output unit of output o (0..kMaxOutputs).
  float Sensitivity(int o) const { return sensitivity_[size_t(o)]; }
  // Scale of an output; an output number that names no output (a probe-driven kind without its
  // probe) counts as scale 1, so the parameters stay finite.
  float Scale(int o) const { return o < 1 || o > kMaxOutputs ? 1.0f : Sensitivity(o); }

  // --- where the sweep is ---
  int BeamX() const { return *beamX_; }
  bool Restart() const { return *restart_; }  // the pass starts afresh
  double SimTime() const { return *simTime_; }
  int TraceY(int o) const { return traceY_[size_t(o)]; }  // screen y of output o

  // --- inputs, outputs and what the kinds keep or hand back ---
  // The value of input n (1..InputCount): the step before's until the kind sets it.
  double& Input(int n) const { return simVector_[size_t(n)]; }
  // Row `row` of the discretised model against the present inputs and states.
  virtual double Row(int row) const = 0;
  // Output o (1..OutputCount) in screen units.
  double Output(int o) const { return Row(m_->StateCount + o); }
  GenParTable& Par() const { return *par_; }
  // The synchronising sine's position in twelfths of its period.
  float& PhasePos() const { return *phasePos_; }
  bool SyncByTrace() const { return *syncByTrace_; }  // the synchronising sine follows trace 1
  void SetStepFrequencyText(const std::string& text) const { *stepFreqText_ = text; }
  PassMeasures Measured(int o) const {
    const size_t k = size_t(o);
    return {dmmSumSq_[k], dmmSum_[k], dmmMax_[k], dmmMin_[k]};
  }

 protected:
  GenSweep() = default;
  GenSweep(const GenSweep&) = default;
  GenSweep& operator=(const GenSweep&) = default;
  ~GenSweep() = default;

  // Set by the engine's side when it binds the view to its state.
  Model* m_ = nullptr;
  Host* host_ = nullptr;
  const double* timeStep_ = nullptr;
  const double* timebase_ = nullptr;
  const int16_t* iterations_ = nullptr;
  const int16_t* pixelStep_ = nullptr;
  const int32_t* samplesPerSweep_ = nullptr;
  const float* sensitivity_ = nullptr;
  const int16_t* beamX_ = nullptr;
  const bool* restart_ = nullptr;
  const double* simTime_ = nullptr;
  const int32_t* traceY_ = nullptr;
  double* simVector_ = nullptr;
  GenParTable* par_ = nullptr;
  float* phasePos_ = nullptr;
  const bool* syncByTrace_ = nullptr;
  std::string* stepFreqText_ = nullptr;
  const double *dmmSumSq_ = nullptr, *dmmSum_ = nullptr, *dmmMax_ = nullptr, *dmmMin_ = nullptr;
};

// A source's report line as a kind writes it: the printer is at column 21 after ": ".
struct GenReport {
  Surface& Printer;
  const Model& M;
  const std::array<std::string, 5>& S;  // the generator's settings, 1..4 used
  const std::string& U;                 // "V" or "A"
  // The printed report names a wave track that came with the circuit by its circuit file.
  bool NameTracksByCircuit = false;
  // The name of wave track 1 or 2: the wave file it was read from or written to, or (for the
  // report) the circuit file that holds it when it came with the circuit.
  std::string TrackName(int track) const;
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

// What a kind ties to in the circuit beyond its own input.
struct CircuitTies {
  // The kind's value is the variable level that the scope window's arrows move, starting at
  // setting 1 with the step of setting 2: the analysis makes its slot VarGen and sets the
  // variable components, a load and the generator dialog restart the level at setting 1.
  bool VariableLevel = false;
  // The kind can set the phase of the circuit's phase-controlled switches: a "*" or "#" in its
  // source's name picks the input that does, the number after it the phase setting.
  bool SwitchPhase = false;
};

// A SPICE source function and its arguments, e.g. SIN(offset amplitude frequency 0 0 phase).
struct SpiceSourceForm {
  std::string Function;
  std::vector<double> Args;
};

class GeneratorKind {
 public:
  virtual ~GeneratorKind() = default;
  // A fresh copy with the same settings; the engine runs its own copies.
  virtual std::unique_ptr<GeneratorKind> Clone() const = 0;

  // --- what the kind is to the rest of the program ---
  // The match text the shipped data file gives the kind. The circuit file's layout falls back on
  // it where the data file gave none, so a circuit loads and saves the same without the file.
  virtual const char* ShippedName() const = 0;
  // Setting 4 is a list of lines, edited in the generator dialog's large box.
  virtual bool ListSetting() const { return false; }
  // The generator dialog's second line for a source of this name ("": the data file's text).
  virtual std::string DialogNote(const std::string& /*sourceName*/) const { return {}; }
  // The waveform editor's track (1 or 2) the kind plays, 0 = none. The circuit file keeps that
  // track after the generator's settings, and the properties command opens the waveform editor
  // for the source instead of the generator dialog.
  virtual int WaveTrack() const { return 0; }
  virtual CircuitTies Ties() const { return {}; }
  // The kind's SPICE source in closed form from its settings; false when it has none (the deck
  // then holds the values of a pass).
  virtual bool SpiceSource(const GeneratorSlot& /*slot*/, SpiceSourceForm& /*form*/) const {
    return false;
  }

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
  virtual double RestartValue() const { return 0; }
  // Sets g.Input(n), the value of input n for this calculation step (it holds the value of the
  // step before).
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
  // Inline, as the time sweep asks for every input's kind at every calculation step.
  GeneratorKind* Get(int k) {
    if (k >= 1 && k <= kGenKindsRead)
      if (GeneratorKind* mine = kinds_[size_t(k)].get()) return mine;
    return Make(k);
  }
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
  // Get's way when the engine has no copy of kind k yet.
  GeneratorKind* Make(int k);
  std::array<std::unique_ptr<GeneratorKind>, kGenKindsRead + 1> kinds_;
};

// The engine's copy of kind k as its own type, for the tests and the kinds' own helpers; null
// when the engine has none or it is of another type.
template <typename K>
K* KindAs(const GeneratorSet& set, int k) {
  return dynamic_cast<K*>(set.Find(k));
}

}  // namespace cirvo
