// The time-domain engine's own state: the discretised model in its six cache slots, the
// simulation vector, the screen scaling, the sweep position, the pass sums and the generators'
// prepared and running values. The scope window (or a pass runner) owns one ScopeEngine and one
// ScopeControls; the shared switch configuration (CacheKey, CacheSlot, SwitchState, ...) and
// ABCD stay in Model.
//
// How the window drives the engine:
//   load        InitSineTable(engine); LoadControls: Text1, LblAC, DM from SweepSettings
//   New Sweep   ClearFirst = Restart = true; ExpDeltaT; if no setting refused: TimeSweep
//   Resume      ignored while SweepPhase is kSweepRunning; Restart when right button or BeamX == 0;
//               ExpDeltaT; if no setting refused: TimeSweep
//   Back        StatusCode = 100 while a pass runs (seen before the next calculation step)
//   Text1(k)    ResetCache; for k = 7, 8 during a pass also ExpDeltaT, PrepareGenerators
//   Clear       DrawGrid;  DM scrolled: DM.ListIndex, DMMresult (the readings only)
// TimeSweep serves window events through Host::DoEvents every third point and reads the
// controls again afterwards; the view mirrors ScopeControls into its widgets. The samples go to
// the window's listeners (trace_sink.h): the screen, the meters, the spectrum, the record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/controls.h"
#include "platform/scope_geometry.h"
#include "sources/generator_kind.h"
#include "timesim/exact_switching.h"
#include "timesim/settings_refusal.h"
#include "timesim/step_columns.h"

namespace cirvo {

class TraceSink;

constexpr int kOutputSlots = kMaxOutputs + 1;  // per-output tables 0..24

// ScopeEngine::SweepPhase.
constexpr int16_t kSweepNever = 0;    // never swept since the window loaded
constexpr int16_t kSweepStopped = 1;  // a pass ended, stopped or paused
constexpr int16_t kSweepRunning = 2;  // a pass is under way (a handler runs inside it)

// The scope window's controls that the engine reads or writes: the only copy of them. The
// window's logic holds one ScopeControls and names its members as its own controls; the view
// mirrors them into its widgets, also from inside a pass; a headless run (the pass runner) has
// one of its own. The engine reads them afresh after every window-event service, so a handler
// that unchecks "Repeat" or shows the marker is seen at once.
struct ScopeControls {
  std::array<TextBox, 9> Text1;     // settings boxes 0..8: 0 spectrum channel, 1..6 "Y/div,
                                    // Shift", 7 timebase, 8 iterations (the engine reads .Text)
  std::array<Label, 7> LblAC;       // "ac" of channels 1..6: visible = AC coupling
  std::array<CheckBox, 7> ChkChan;  // channels 1..6: checked = drawn in the next pass
  CheckBox ChkErase;                // "Repeat" (lower): each pass erases ahead of the beam
  CheckBox AutoRetrace;             // "Repeat": passes follow each other
  LineShape Marker{6510, 4935, 6510, 5040, false};  // the pause marker below the screen
  LineShape Lijn{7680, 5040, 9180, 5040, true};     // the progress line
  double LijnX = 7680;                              // design-time left end of Lijn
  Label CalcTime;                                   // the time of the last pass
  ListBox DM;                                       // the measurement shown (0 None..5)
  std::array<Label, 7> LblDMM;                      // readings of channels 1..6

  ScopeControls() {
    for (CheckBox& box : ChkChan) box.Value = true;
    for (Label& mark : LblAC) mark.Visible = false;  // DC-coupled until a click couples it
  }
};

struct ScopeEngine;

// The engine's side of GenSweep: a view of one engine's state for its generator kinds, bound
// when first used and kept while the engine, the circuit tables and the host stay the same.
// A copied engine gets an unbound view, bound afresh to the copy at its first use.
class EngineGenSweep final : public GenSweep {
 public:
  EngineGenSweep() = default;
  EngineGenSweep(const EngineGenSweep&) : GenSweep() {}
  EngineGenSweep& operator=(const EngineGenSweep&) {
    m_ = nullptr;
    engine_ = nullptr;
    host_ = nullptr;
    return *this;
  }

  // The view of engine s over the tables m, bound now if it was not; host for the random
  // numbers (null while preparing or ending a pass).
  GenSweep& Of(Model& m, ScopeEngine& s, Host* host) {
    if (m_ != &m || engine_ != &s) Bind(m, s);
    host_ = host;
    return *this;
  }
  double Row(int row) const override;

 private:
  void Bind(Model& m, ScopeEngine& s);
  const ScopeEngine* engine_ = nullptr;
};

struct ScopeEngine {
  // --- discretised model (one slot per cached switch configuration) ---
  std::array<std::array<std::array<double, kMatCols>, kMatRows>, kCacheSlots> StepMat{};
  // The state rows of each slot by columns (step_columns.h), kept by ExpDeltaT with StepMat.
  StepColumnStore StepColumns{};
  std::array<double, kMatCols> SimVector{};                                 // inputs, then states
  std::array<std::array<double, kMaxStates + 1>, kMaxStates + 1> PhiSum{};  // e^(A h) - I
  std::array<double, kMaxStates + 1> NewState{};

  // --- settings turned into numbers by ExpDeltaT ---
  double TimeStep = 0;     // seconds per calculation step
  double Timebase = 0;     // seconds per division
  int16_t Iterations = 1;  // calculation steps per plotted point
  int16_t PlusMode = 0;    // position of "+" in the resolution text
  int16_t PixelStep = 1;   // columns of 15 twips per plotted point
  int16_t StepsPerPoint = 1;
  int32_t SamplesPerSweep = 480;
  std::array<float, kOutputSlots> Sensitivity{};  // screen units per output unit
  std::array<float, kOutputSlots> Baseline{};     // screen y of the output's zero
  // Why ExpDeltaT refused the settings (the sweep does not run), and which channel's Y/div.
  SettingsRefusal SettingsError = SettingsRefusal::None;
  std::string TimebaseHint;  // with TimebaseTooLong: "(Iterations 40 would fit)"

  int16_t RefusedChannel = 0;  // the probe whose Y/div is 0 (ZeroYPerDiv), else 0

  // --- sweep position and traces ---
  int16_t BeamX = 0;  // kScopeLeftX..kScopeRightX; 0 until the first sweep
  int16_t TraceLastX = kScopeLeftX;
  int16_t StepsDone = 0;
  int16_t SweepPhase = kSweepNever;  // kSweepNever, kSweepStopped (or paused), kSweepRunning
  bool ClearFirst = false;
  bool Restart = false;
  std::array<int32_t, kOutputSlots> TraceY{};
  std::array<double, kOutputSlots> TraceMean{};
  double SimTime = 0;
  int64_t StepsSinceRestart = 0;  // calculation steps since the last restart (exact time base)
  double StartTime = 0;           // monotonic seconds at the start of the pass
  int16_t PointsSinceEvents = 0;
  std::string StepFreqText;
  // When not empty: a restart begins from these states (state k at [k - 1]) instead of the
  // circuit's initial states. A headless caller sets it (the pass runner's RunFrom).
  std::vector<double> StartStates;
  // The listeners that asked for every advance of the states (TraceSink::WantsAdvances), while
  // TimeSweep runs; null otherwise, so the engine's loop costs nothing more without them.
  TraceSink* AdvanceSink = nullptr;

  // --- the sums of every drawn output over the pass (pass_sums.h): the AC coupling and the
  // integrating battery read them back, the meters read their readings from them ---
  std::array<double, kOutputSlots> DmmSumSq{}, DmmSum{}, DmmMax{}, DmmMin{};
  int DmIndex = 0;  // the measurement chosen when the pass began (also in SweepSettings slot 9)

  // --- one period of the sine for the spectrum's sums (scope/spectrum.h keeps the sums) ---
  std::array<float, 481> SineTable{};

  // --- generators: each kind's own prepared and running values, and what they share ---
  GeneratorSet Gens;
  EngineGenSweep GenView;    // what the kinds see of this engine
  GenParTable GenPar{};      // GenPar[j][n], j 1..4, n 1..4
  float PhasePos = 0;        // position of the synchronising sine in twelfths of its period
  bool SyncByTrace = false;  // the synchronising sine's name has "#": the first trace steers it

  // --- switch timers ---
  double TimerCycle = 0;
  double TimerBase = 0;
  // SwitchTimer[t][e], t 1..3, events 0..7; entry 8 stays 0 and ends every list.
  std::array<std::array<double, 9>, 4> SwitchTimer{};
  std::array<int16_t, 4> TimerIndex{};

  // --- "Exact switching" (off: the ordinary rule, untouched) ---
  ExactSwitchingState Exact;
};

// Fills SineTable (the window does this when it loads; tests call it too).
void InitSineTable(ScopeEngine& s);

}  // namespace cirvo
