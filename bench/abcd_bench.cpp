// Cost of the state-space assembly and of the A^-1 B solve on the largest circuits the tables
// hold: RLC ladders with 8 and 24 states (the limit is 25), a probe on each of up to nine
// capacitors.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analysis/abcd.h"
#include "analysis/state_equations.h"
#include "model/model.h"

namespace {

using cirvo::Model;

// Netlist rows as the netlist builder leaves them (kinds before the tree choice: V 1, R 7,
// C 8, L 9), then the state equations. Sections: series R and L, shunt C.
std::unique_ptr<Model> Ladder(int sections) {
  auto m = std::make_unique<Model>();
  for (auto& name : m->GenKindName) name = "%";
  m->GenKindName[7] = "SIN";
  m->GenDataRead = true;
  for (auto& slot : m->Generators) slot.Setting[0] = "*";
  m->Generators[1].Setting[0] = "SINE1";
  int rows = 0;
  auto add = [&](int ty, int n1, int n2, const std::string& value, int label = 0) {
    cirvo::NetRow& r = m->NetList[++rows];
    r.Ty = static_cast<int16_t>(ty);
    r.Node1 = static_cast<int16_t>(n1);
    r.Node2 = static_cast<int16_t>(n2);
    r.Value = value;
    r.Lbl = static_cast<int16_t>(label);
  };
  add(1, 1, 0, "Sine1");
  int node = 1;
  for (int s = 0; s < sections; ++s) {
    const int mid = node + 1, next = node + 2;
    add(7, node, mid, "100");
    add(9, mid, next, "1m");
    add(8, next, 0, "1u", s < 9 ? s + 1 : 0);
    node = next;
  }
  add(7, node, 0, "1k");
  m->NetCount = static_cast<int16_t>(rows);
  for (int p = 1; p <= 9 && p <= sections; ++p) m->ProbeKind[p] = 2;
  return m;
}

void BM_BuildABCD(benchmark::State& state) {
  auto m = Ladder(static_cast<int>(state.range(0)));
  cirvo::FindStateEq(*m);
  if (m->StatusCode != 0) {
    state.SkipWithError("state equations failed");
    return;
  }
  auto work = std::make_unique<cirvo::AbcdTableau>();
  for (auto _ : state) {
    cirvo::BuildABCD(*m, *work);
    benchmark::DoNotOptimize(m->ABCD[1][1]);
  }
  if (m->StatusCode != 0) state.SkipWithError("assembly failed");
  state.counters["states"] = m->StateCount;
}
BENCHMARK(BM_BuildABCD)->Arg(4)->Arg(12);

void BM_SolveWorkMat(benchmark::State& state) {
  auto m = Ladder(static_cast<int>(state.range(0)));
  cirvo::FindStateEq(*m);
  cirvo::BuildABCD(*m);
  if (m->StatusCode != 0) {
    state.SkipWithError("analysis failed");
    return;
  }
  for (auto _ : state) {
    m->WorkMat = m->ABCD;
    benchmark::DoNotOptimize(cirvo::SolveWorkMat(*m));
  }
  state.counters["states"] = m->StateCount;
}
BENCHMARK(BM_SolveWorkMat)->Arg(4)->Arg(12);

}  // namespace

BENCHMARK_MAIN();
