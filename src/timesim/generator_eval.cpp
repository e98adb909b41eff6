/*
 * Drives the generator kinds of the inputs through a pass. Steps for one input look its kind up by
 * SourceGenKind, while the others go to every kind in s.Gens. PrepareGenerators must run first: it
 * creates the kinds' copies, which the later lookups only find.
 */
#include "timesim/generator_eval.h"

#include "timesim/discretisation.h"

namespace cirvo {

// Keeps pointers into the engine, not values, so later changes show through the view without
// binding again.
void EngineGenSweep::Bind(Model& m, ScopeEngine& s) {
  m_ = &m;
  engine_ = &s;
  timeStep_ = &s.TimeStep;
  timebase_ = &s.Timebase;
  iterations_ = &s.Iterations;
  pixelStep_ = &s.PixelStep;
  samplesPerSweep_ = &s.SamplesPerSweep;
  sensitivity_ = s.Sensitivity.data();
  beamX_ = &s.BeamX;
  restart_ = &s.Restart;
  simTime_ = &s.SimTime;
  traceY_ = s.TraceY.data();
  simVector_ = s.SimVector.data();
  par_ = &s.GenPar;
  phasePos_ = &s.PhasePos;
  syncByTrace_ = &s.SyncByTrace;
  stepFreqText_ = &s.StepFreqText;
  dmmSumSq_ = s.DmmSumSq.data();
  dmmSum_ = s.DmmSum.data();
  dmmMax_ = s.DmmMax.data();
  dmmMin_ = s.DmmMin.data();
}

double EngineGenSweep::Row(int row) const {
  return Mat(*m_, *engine_, row);
}

void PrepareGenerators(Model& m, ScopeEngine& s) {
  s.StepFreqText.clear();
  // Used here as an input number; the range test must precede the Generators lookup.
  const int sync = m.TimedSwitches;
  s.SyncByTrace = sync >= 1 && sync <= m.InputCount &&
                  m.Generators[size_t(sync)].SourceName.find('#') != std::string::npos;
  // Every kind the inputs use gets its copy now, so a restart finds it.
  for (int n = 1; n <= m.InputCount; ++n) s.Gens.Get(m.Generators[size_t(n)].SourceGenKind);
  GenSweep& g = s.GenView.Of(m, s, nullptr);
  // Cleared in a pass of its own: inputs can share a kind, and clearing inside the next loop could
  // wipe what an earlier input prepared.
  s.Gens.ForEach([&](GeneratorKind& kind) { kind.ClearPrepared(g); });
  for (int n = 1; n <= m.InputCount; ++n) {
    GeneratorSlot& source = m.Generators[size_t(n)];
    // The kind comes from the input's own entry, the settings from the slot: input 6 with
    // GenOfSource 2 is prepared from Generators[2].
    const int slotNumber = source.GenOfSource;
    if (slotNumber < 1 || slotNumber > 4) continue;  // no slot: nothing to prepare
    if (GeneratorKind* kind = s.Gens.Get(source.SourceGenKind))
      kind->Prepare(g, n, m.Generators[size_t(slotNumber)]);
  }
}

void BeginGeneratorSweep(ScopeEngine& s) {
  s.Gens.ForEach([](GeneratorKind& kind) { kind.BeginSweep(); });
}

double GeneratorRestartValue(const Model& m, const ScopeEngine& s, int n) {
  const GeneratorKind* kind = s.Gens.Find(m.Generators[size_t(n)].SourceGenKind);
  return kind ? kind->RestartValue() : 0;
}

void RestartGenerators(ScopeEngine& s) {
  s.Gens.ForEach([](GeneratorKind& kind) { kind.Restarted(); });
}

void EndGeneratorPass(Model& m, ScopeEngine& s) {
  // The null host replaces the one left by the last evaluation, so no random numbers are available
  // here.
  GenSweep& g = s.GenView.Of(m, s, nullptr);
  s.Gens.ForEach([&](GeneratorKind& kind) { kind.EndOfPass(g); });
}

GenRepeat GeneratorRepeats(Model& m, ScopeEngine& s, int n) {
  const GeneratorKind* kind = s.Gens.Find(m.Generators[size_t(n)].SourceGenKind);
  if (!kind) return GenRepeat::Timeless();
  return kind->Repeats(s.GenView.Of(m, s, nullptr), n);
}

void PrintGeneratorNotes(const ScopeEngine& s, Surface& screen) {
  s.Gens.ForEach([&](const GeneratorKind& kind) { kind.PrintNote(screen); });
}

std::string GeneratorTotalsNote(const ScopeEngine& s) {
  std::string note;
  s.Gens.ForEach([&](const GeneratorKind& kind) { note += kind.TotalsNote(); });
  return note;
}

}  // namespace cirvo
