// The time-domain engine's own state: the discretised model in its six cache slots, the
// simulation vector, the screen scaling, the sweep position and the generators' prepared and
// running values. The scope window owns one ScopeEngine and one ScopeControls; the shared
// switch configuration (CacheKey, CacheSlot, SwitchState, ...) and ABCD stay in Model.
//
// How the window drives the engine:
//   load        InitSineTable(engine); Text1/AcMark/DmIndex from SweepSettings (strip the "@")
//   New Sweep   ClearFirst = Restart = true; ExpDeltaT; if SettingsError == 0: TimeSweep
//   Resume      ignored while SweepPhase == 2; Restart when right button or BeamX == 0;
//               ExpDeltaT; if SettingsError == 0: TimeSweep
//   Back        StatusCode = 100 while SweepPhase == 2 (seen before the next calculation step)
//   Text1(k)    ResetCache; for k = 7, 8 during a pass also ExpDeltaT, PrepareGenerators
//   Clear       DrawGrid;  DM scrolled: DmIndex, DMMresult
// TimeSweep serves window events through Host::DoEvents every third point and reads the
// controls again afterwards; the view mirrors ScopeControls back into its widgets. The samples
// go to the window's listeners (trace_sink.h): the screen, the meters, the spectrum, the record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/scope_geometry.h"
#include "sources/generator_kind.h"
#include "timesim/exact_switching.h"

namespace cirvo {

class TraceSink;

constexpr int kHarmonics = 34;                 // SpecSin/SpecCos/SpecAmp 1..33
constexpr int kOutputSlots = kMaxOutputs + 1;  // per-output tables 0..24

// The scope window's controls as far as the engine reads or writes them. The window keeps one
// of these (or mirrors its widgets into it); the engine reads it afresh after every window-event
// service, so a handler that unchecks "Repeat" or shows the marker is seen at once.
struct ScopeControls {
  std::array<std::string, 9> Text1;  // settings boxes 0..8
  std::array<bool, 7> AcMark{};      // LblAC(1..6) visible = AC coupling
  std::array<bool, 7> ChanChecked{true, true, true, true, true, true, true};  // ChkChan(1..6)
  bool EraseChecked = false;                                                  // ChkErase
  bool RepeatChecked = false;  // AutoRetrace ("Repeat")
  bool MarkerVisible = false;  // pause marker
  double MarkerX1 = 6510;
  double LijnX = 7680;                  // design-time left end of Lijn
  double LijnX1 = 7680, LijnX2 = 9180;  // progress line ends
  std::string CalcTime;                 // caption of CalcTime
  bool DivErrorVisible = false;         // timebase rejected
  std::string DivErrorHint;             // with it: "(Iterations 40 would fit)"
  bool YerrorVisible = false;           // a channel's Y/div rejected
  double YerrorTop = 360;
  int DmIndex = 0;                    // selection of the list DM (0 None..5)
  std::array<std::string, 7> LblDMM;  // readings of channels 1..6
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
  int16_t SettingsError = 0;  // 0 none, 1 series did not converge, 2 a sensitivity of 0

  // --- sweep position and traces ---
  int16_t BeamX = 0;  // kScopeLeftX..kScopeRightX; 0 until the first sweep
  int16_t TraceLastX = kScopeLeftX;
  int16_t StepsDone = 0;
  int16_t SweepPhase = 0;  // 0 never swept, 1 stopped or paused, 2 running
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

  // --- measurements ---
  std::array<double, kOutputSlots> DmmSumSq{}, DmmSum{}, DmmMax{}, DmmMin{};
  std::array<std::string, kOutputSlots> DmmText;
  int DmIndex = 0;

  // --- spectrum ---
  std::array<float, 481> SineTable{};
  int16_t FftOutput = 0;
  std::array<float, kHarmonics> SpecSin{}, SpecCos{}, SpecAmp{};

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
