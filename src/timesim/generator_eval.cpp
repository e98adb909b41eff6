#include "timesim/generator_eval.h"

#include "timesim/discretisation.h"

namespace cirvo {
namespace {

double EngineRow(const void* engine, const Model& m, int row) {
  return Mat(m, *static_cast<const ScopeEngine*>(engine), row);
}

GenSweep ViewOf(Model& m, ScopeEngine& s, Host* host) {
  GenSweep g;
  g.M = &m;
  g.HostRef = host;
  g.TimeStep = s.TimeStep;
  g.Timebase = s.Timebase;
  g.Iterations = s.Iterations;
  g.Sensitivity = s.Sensitivity.data();
  g.PixelStep = s.PixelStep;
  g.SamplesPerSweep = s.SamplesPerSweep;
  g.BeamX = s.BeamX;
  g.Restart = s.Restart;
  g.SimTime = s.SimTime;
  g.TraceY = s.TraceY.data();
  g.SimVector = s.SimVector.data();
  g.Par = &s.GenPar;
  g.PhasePos = &s.PhasePos;
  g.SyncByTrace = s.SyncByTrace;
  g.StepFreqText = &s.StepFreqText;
  g.DmmSumSq = s.DmmSumSq.data();
  g.DmmSum = s.DmmSum.data();
  g.DmmMax = s.DmmMax.data();
  g.DmmMin = s.DmmMin.data();
  g.RowFn = &EngineRow;
  g.Engine = &s;
  return g;
}

}  // namespace

void PrepareGenerators(Model& m, ScopeEngine& s) {
  s.StepFreqText.clear();
  const int sync = m.TimedSwitches;
  s.SyncByTrace = sync >= 1 && sync <= m.InputCount &&
                  m.Generators[size_t(sync)].SourceName.find('#') != std::string::npos;
  // Every kind the inputs use gets its copy now, so a restart finds it.
  for (int n = 1; n <= m.InputCount; ++n) s.Gens.Get(m.Generators[size_t(n)].SourceGenKind);
  GenSweep g = ViewOf(m, s, nullptr);
  s.Gens.ForEach([&](GeneratorKind& kind) { kind.ClearPrepared(g); });
  for (int n = 1; n <= m.InputCount; ++n) {
    GeneratorSlot& source = m.Generators[size_t(n)];
    const int slotNumber = source.GenOfSource;
    if (slotNumber < 1 || slotNumber > 4) continue;  // no slot: nothing to prepare
    if (GeneratorKind* kind = s.Gens.Get(source.SourceGenKind))
      kind->Prepare(g, n, m.Generators[size_t(slotNumber)]);
  }
}

void BeginGeneratorSweep(ScopeEngine& s) {
  s.Gens.ForEach([](GeneratorKind& kind) { kind.BeginSweep(); });
}

double GeneratorRestartValue(const Model& m, ScopeEngine& s, int n) {
  const GeneratorKind* kind = s.Gens.Find(m.Generators[size_t(n)].SourceGenKind);
  if (!kind) return 0;
  GenSweep g = ViewOf(const_cast<Model&>(m), s, nullptr);
  return kind->RestartValue(g);
}

void EvaluateGenerators(Model& m, ScopeEngine& s, Host& host) {
  GenSweep g = ViewOf(m, s, &host);
  for (int n = 1; n <= m.InputCount; ++n) {
    // No kind: the input keeps its value.
    if (GeneratorKind* kind = s.Gens.Get(m.Generators[size_t(n)].SourceGenKind))
      kind->Evaluate(g, n);
  }
}

void RestartGenerators(ScopeEngine& s) {
  s.Gens.ForEach([](GeneratorKind& kind) { kind.Restarted(); });
}

void EndGeneratorPass(Model& m, ScopeEngine& s) {
  GenSweep g = ViewOf(m, s, nullptr);
  s.Gens.ForEach([&](GeneratorKind& kind) { kind.EndOfPass(g); });
}

GenRepeat GeneratorRepeats(Model& m, ScopeEngine& s, int n) {
  const GeneratorKind* kind = s.Gens.Find(m.Generators[size_t(n)].SourceGenKind);
  if (!kind) return GenRepeat::Timeless();
  return kind->Repeats(ViewOf(m, s, nullptr), n);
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
