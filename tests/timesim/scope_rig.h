// A scope without a window for the time-domain tests: model, engine state, controls, a
// recording screen, the window's listeners to the sweep and a scripted host, with the start-up
// defaults of the sweep settings.
#pragma once

#include <memory>
#include <string>

#include "model/model.h"
#include "model/notation.h"
#include "scope/scope_listeners.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "timesim/discretisation.h"
#include "timesim/scope_state.h"
#include "timesim/time_sweep.h"

namespace cirvo::test {

struct ScopeRig {
  Model m;
  ScopeEngine s;
  ScopeControls c;
  RecordingSurface screen{7395, 5055};
  FakeHost host;
  ScopeTraceListeners listeners{c, screen};

  ScopeRig() {
    m.SweepSettings[0] = "0";
    for (int k = 1; k <= 6; ++k) m.SweepSettings[size_t(k)] = "1V,-3";
    m.SweepSettings[7] = "10m";
    m.SweepSettings[8] = "2";
    m.SweepSettings[9] = "1";
    m.SweepSettings[21] = "0";
    for (auto& g : m.Generators) g.Setting[0] = "*";
    SetTraceColours(m);
    InitSineTable(s);
    for (int i = 0; i <= 8; ++i) c.Text1[size_t(i)].Text = m.SweepSettings[size_t(i)];
    c.DM.ListIndex = 1;
  }

  // The scope's "New Sweep": clear, restart, discretise and sweep when the settings are fine.
  void NewSweep() {
    s.ClearFirst = true;
    s.Restart = true;
    ExpDeltaT(m, s, c);
    if (s.SettingsError == SettingsRefusal::None) TimeSweep(m, s, c, screen, host, listeners);
  }
  // "Resume" with the left button.
  void Resume() {
    ExpDeltaT(m, s, c);
    if (s.SettingsError == SettingsRefusal::None) TimeSweep(m, s, c, screen, host, listeners);
  }

  // Settings box i as the user types it.
  void Type(int i, const std::string& text) { c.Text1[size_t(i)].Text = text; }

  // The state x(k) of state k in the simulation vector.
  double State(int k) const { return s.SimVector[size_t(m.InputCount + k)]; }
};

// A voltage source driving R into C with a voltage probe 1 across C, as the analysis gives it:
// TimeScale = 1/C, A = -1/(R C TimeScale), B = -A, C = 1, D = 0. The source is input 1 and
// uses generator slot 1.
inline void HandRc(Model& m, double r, double cap) {
  m.StateCount = 1;
  m.InputCount = 1;
  m.ProbeCount = 1;
  m.OutputCount = 1;
  m.MatRows = 2;
  m.MatCols = 2;
  m.TimeScale = 1 / cap;
  const double a = -1 / (r * cap * m.TimeScale);
  m.ABCD[1][1] = a;
  m.ABCD[1][2] = -a;
  m.ABCD[2][1] = 1;
  m.ABCD[2][2] = 0;
  m.ProbeKind[1] = 2;
  m.ProbeOutput[1] = 1;
  m.OutputProbe[1] = 1;
  m.Generators[1].GenOfSource = 1;
  m.Recompute = 1;
}

// A circuit without states whose probe 1 shows the sum of its inputs (1..inputs) directly.
inline void HandDirect(Model& m, int inputs = 1) {
  m.StateCount = 0;
  m.InputCount = int16_t(inputs);
  m.ProbeCount = 1;
  m.OutputCount = 1;
  m.MatRows = 1;
  m.MatCols = int16_t(inputs);
  for (int k = 1; k <= inputs; ++k) m.ABCD[1][size_t(k)] = 1;
  m.ProbeKind[1] = 2;
  m.ProbeOutput[1] = 1;
  m.OutputProbe[1] = 1;
  m.Recompute = 1;
}

// Gives input n the generator kind and the settings of slot n.
inline void HandGenerator(Model& m, int n, int kind, const std::string& s1 = "",
                          const std::string& s2 = "", const std::string& s3 = "",
                          const std::string& s4 = "") {
  GeneratorSlot& g = m.Generators[size_t(n)];
  g.SourceGenKind = int16_t(kind);
  g.GenOfSource = int16_t(n);
  g.Setting = {g.Setting[0], s1, s2, s3, s4};
}

}  // namespace cirvo::test
