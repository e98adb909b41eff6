// Switch decisions of all ten types, the coupled diodes, the timers and the configuration cache
// (a half-wave rectifier, seven timer configurations in six slots, a configuration that cannot
// be discretised).
#include "timesim/switches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "analysis/analysis_chain.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"
#include "support/circuit_builder.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

struct SwitchCase {
  const char* name;
  int type;
  double driver;  // Mat of the driving row (the probe output, screen units)
  bool wasOn;
  float phasePos, phaseSetting;
  int pu;
  double aux, sat1;
  int manual;
  double timerEvent;  // event 0 of timer 1
  bool expectedOn;
};

class SwitchDecision : public ::testing::TestWithParam<SwitchCase> {};

// One switch on the hand-made RC whose output row 2 reads 600 units per volt of the state. Both
// configurations are in the cache, so the decision never rebuilds anything.
TEST_P(SwitchDecision, FollowsItsType) {
  const SwitchCase& k = GetParam();
  auto rig = std::make_unique<ScopeRig>();
  Model& m = rig->m;
  HandRc(m, 1000, 10e-6);
  ExpDeltaT(m, rig->s, rig->c);
  m.SwitchCount = 1;
  SwitchEntry& e = m.SwitchTable[1];
  e.T = int16_t(k.type);
  e.Dr = 2;
  e.Pu = int16_t(k.type == 3 ? 2 : k.pu);
  e.Aux = k.aux;
  e.Sat1 = k.sat1;
  m.ManualSwitch = k.manual;
  m.PhaseSetting = k.phaseSetting;
  rig->s.PhasePos = k.phasePos;
  rig->s.SwitchTimer[1][0] = k.timerEvent;
  rig->s.TimerCycle = 1;
  m.CacheSlot = 0;
  m.CacheKey = {k.wasOn ? 1 : 0, k.wasOn ? 0 : 1, -1, -1, -1, -1};
  rig->s.SimVector[2] = k.driver / 600;
  EvaluateSwitches(m, rig->s, rig->c, rig->screen);
  EXPECT_EQ(m.SwitchState, k.expectedOn ? 1 : 0);
  EXPECT_EQ(m.CacheSlot, k.expectedOn == k.wasOn ? 0 : 1);
  EXPECT_EQ(m.StatusCode, 0);
}

std::string CaseName(const ::testing::TestParamInfo<SwitchCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Types, SwitchDecision,
    ::testing::Values(
        //          name          T  drv   was   pos  set  pu aux sat man timer  on
        SwitchCase{"PPositive", 1, 1, false, 0, 0, 0, 0, 0, 0, 0, true},
        SwitchCase{"PZero", 1, 0, true, 0, 0, 0, 0, 0, 0, 0, false},
        SwitchCase{"NZeroIsOff", 2, 0, true, 0, 0, 0, 0, 0, 0, 0, false},
        SwitchCase{"NNegative", 2, -1, false, 0, 0, 0, 0, 0, 0, 0, true},
        SwitchCase{"GGatePositive", 3, 1, false, 0, 0, 0, 0, 0, 0, 0, true},
        SwitchCase{"GBelowHold", 3, 0.4, true, 0, 0, 0, 0, 0, 0, 0, false},
        SwitchCase{"ManualOn", 4, -5, false, 0, 0, 0, 0, 0, 1, 0, true},
        SwitchCase{"ManualOff", 4, 5, true, 0, 0, 0, 0, 0, 0, 0, false},
        SwitchCase{"DiodeForward", 5, 0.001, false, 0, 0, 0, 0, 0, 0, 0, true},
        SwitchCase{"DiodeReverse", 5, -0.001, true, 0, 0, 0, 0, 0, 0, 0, false},
        SwitchCase{"BreakdownOffBelowThreshold", 6, 1.5, false, 0, 0, 0, 2, 1, 0, 0, false},
        SwitchCase{"BreakdownOnAboveHold", 6, -1.5, true, 0, 0, 0, 2, 1, 0, 0, true},
        SwitchCase{"BreakdownOffAboveThreshold", 6, 2.5, false, 0, 0, 0, 2, 1, 0, 0, true},
        SwitchCase{"TInsideWindow", 7, 1, false, 3.2f, 2, 2, 0, 0, 0, 0, true},
        SwitchCase{"TOutsideWindow", 7, 1, false, 3.2f, 1, 2, 0, 0, 0, 0, false},
        SwitchCase{"THoldsWhileOn", 7, 1, true, 9, 1, 2, 0, 0, 0, 0, true},
        SwitchCase{"TReverse", 7, -1, true, 3.2f, 2, 2, 0, 0, 0, 0, false},
        SwitchCase{"DSignMatchesPhase", 8, 3, false, 1.5f, 0, 0, 0, 0, 0, 0, true},
        SwitchCase{"DZeroInFirstTwelfth", 8, 0, false, 0.5f, 0, 0, 0, 0, 0, 0, true},
        SwitchCase{"DOtherTwelfth", 8, 3, true, 2.5f, 0, 0, 0, 0, 0, 0, false},
        SwitchCase{"QWrapsAround", 9, 0, false, 1, 11, 3, 0, 0, 0, 0, true},
        SwitchCase{"QAfterWindow", 9, 0, true, 1, 5, 3, 0, 0, 0, 0, false},
        SwitchCase{"TimerOpensNext", 10, 0, false, 0, 0, 1, 0, 0, 0, -0.001, true},
        SwitchCase{"TimerClosesNext", 10, 0, true, 0, 0, 1, 0, 0, 0, 0.001, false},
        SwitchCase{"TimerNumberUnknown", 10, 0, true, 0, 0, 4, 0, 0, 0, -0.001, false}),
    CaseName);

// Switch 1 of type P with plain diode 2 coupled to it; all four configurations are cached. The
// diode's own current (output row 3) reads the same as the P switch's driving probe, so without
// the coupling both would switch together.
struct CoupledCase {
  const char* name;
  bool pWasOn;
  double driver;
  int expectedState;
};

class CoupledDiodes : public ::testing::TestWithParam<CoupledCase> {};

TEST_P(CoupledDiodes, FollowTheirPulsedSwitch) {
  const CoupledCase& k = GetParam();
  auto rig = std::make_unique<ScopeRig>();
  Model& m = rig->m;
  HandRc(m, 1000, 10e-6);
  m.OutputCount = 2;
  m.MatRows = 3;
  m.ABCD[3][1] = 1;
  ExpDeltaT(m, rig->s, rig->c);
  m.SwitchCount = 2;
  m.SwitchTable[1].T = 1;
  m.SwitchTable[1].Dr = 2;
  m.SwitchTable[1].Dio = 2;
  m.SwitchTable[2].T = 5;
  m.SwitchTable[2].Dr = 3;
  m.PulsedBits = 1;
  m.CacheSlot = 0;
  m.CacheKey = {k.pWasOn ? 1 : 0, 0, 1, 2, 3, -1};
  rig->s.SimVector[2] = k.driver / 600;
  EvaluateSwitches(m, rig->s, rig->c, rig->screen);
  EXPECT_EQ(m.SwitchState, k.expectedState);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoupledDiodes,
    ::testing::Values(CoupledCase{"PTurnsOffForcesDiodeOn", true, -1, 2},
                      CoupledCase{"PStaysOffDiodeFollowsItsCurrent", false, -1, 0},
                      CoupledCase{"PTurnsOnForcesDiodeOff", false, 1, 1},
                      CoupledCase{"PStaysOnDiodeFollowsItsCurrent", true, 1, 3}),
    [](const ::testing::TestParamInfo<CoupledCase>& info) { return std::string(info.param.name); });

TEST(ReadSwitchTimers, UnitsAndVariableInstants) {
  auto rig = std::make_unique<ScopeRig>();
  rig->m.SweepSettings[22] = "12, -18, 45, -78 us";
  rig->m.SweepSettings[23] = "1,-2,VAR ms";
  rig->m.SweepSettings[24] = "";
  rig->m.VarSourceValue = 7;
  rig->s.TimerIndex = {0, 3, 3, 3};
  ReadSwitchTimers(rig->m, rig->s);
  const auto& t = rig->s.SwitchTimer;
  EXPECT_DOUBLE_EQ(t[1][0], 12e-6);
  EXPECT_DOUBLE_EQ(t[1][1], -18e-6);
  EXPECT_DOUBLE_EQ(t[1][2], 45e-6);
  EXPECT_DOUBLE_EQ(t[1][3], -78e-6);
  EXPECT_DOUBLE_EQ(t[1][4], 0);
  EXPECT_DOUBLE_EQ(t[2][0], 1e-3);
  EXPECT_DOUBLE_EQ(t[2][1], -2e-3);
  EXPECT_DOUBLE_EQ(t[2][2], 7e-3);
  EXPECT_DOUBLE_EQ(t[3][0], 0);
  EXPECT_EQ(rig->s.TimerIndex[1], 0);
  EXPECT_EQ(rig->s.TimerIndex[3], 0);
}

// --- configurations built by the real analysis -------------------------------------------

struct CircuitRig : ScopeRig {
  CircuitBuilder b{m};
  CircuitRig() {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    m.Prefs[6] = 1;  // debug mode: every rebuild leaves a mark on the screen
  }
  void Analyse() {
    RunAnalysisChain(m);
    ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  }
  // The beam positions of the rebuild marks.
  std::vector<double> RebuildMarks() const {
    std::vector<double> xs;
    for (const auto& op : screen.Ops)
      if (op.Kind == RecordingSurface::OpKind::Line && op.Y1 == 90 && op.Y2 == 150)
        xs.push_back(op.X1);
    return xs;
  }
  // The key of the configuration in which the timer switches of the given timers are on.
  int32_t KeyOfTimers(std::initializer_list<int> timers) const {
    int32_t key = 0;
    for (int k = 1; k <= m.SwitchCount; ++k)
      for (int t : timers)
        if (m.SwitchTable[size_t(k)].Pu == t) key |= int32_t(1) << (k - 1);
    return key;
  }
};

// Sine source, diode, capacitor with probe 1 and a load resistor.
TEST(SwitchCache, HalfWaveRectifierStopsRebuildingAfterTheFirstPeriod) {
  auto rig = std::make_unique<CircuitRig>();
  CircuitBuilder& b = rig->b;
  b.V(b.Ve(1, 1), "Sine1");
  b.Ground(1, 2);
  b.Generator(1, "Sine1", "50", "0", "10", "0");
  b.D(b.H(1, 1), "1");
  b.C(b.Ve(2, 1), "100u", b.VoltageProbe(1));
  b.Ground(2, 2);
  b.Wire(b.H(2, 1));
  b.R(b.Ve(3, 1), "1k");
  b.Ground(3, 2);
  rig->Analyse();
  ASSERT_EQ(rig->m.SwitchCount, 1);
  rig->Type(1, "2,-3");
  rig->Type(7, "10m");  // five periods per pass
  rig->c.AutoRetrace.Value = true;
  rig->host.OnDoEvents = [&](int calls) {
    if (calls == 200) rig->c.AutoRetrace.Value = false;  // in the third pass (80 per pass)
  };
  rig->NewSweep();
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  EXPECT_NEAR(rig->s.SimTime, 0.3, 1e-6);

  // Both configurations are cached, under their keys 0 (off) and 1 (conducting).
  std::set<int32_t> keys(rig->m.CacheKey.begin(), rig->m.CacheKey.end());
  EXPECT_TRUE(keys.count(0));
  EXPECT_TRUE(keys.count(1));
  // Rebuilds only while the first period (20 ms = 2 divisions) is on the screen.
  const std::vector<double> marks = rig->RebuildMarks();
  EXPECT_GE(marks.size(), 2u);
  EXPECT_LE(marks.size(), 3u);
  for (double x : marks) EXPECT_LT(x, 60 + 2 * 720);

  // The capacitor charges to the peak and droops by about I / (f C) = 2 V between peaks.
  double lo = 1e9, hi = -1e9;
  const auto trace = rig->screen.OpsOf(RecordingSurface::OpKind::Line);
  for (size_t i = trace.size() / 2; i < trace.size(); ++i) {
    if (trace[i]->Colour != rig->m.TraceColour[1] || trace[i]->Y1 == 90) continue;
    const double v = (4275 - trace[i]->Y2) / 300;  // 2 V/div
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_NEAR(hi, 10, 0.3);
  EXPECT_NEAR(hi - lo, 2, 0.4);
}

// Three timer-controlled switches visit seven configurations one after another: A (none on)
// for 3 ms, B for 0.5 ms, then C..F for 1 ms each, then G. G arrives when all six slots are
// taken and must replace B, the slot used least since it was built.
TEST(SwitchCache, SeventhConfigurationEvictsTheLeastUsedSlot) {
  auto rig = std::make_unique<CircuitRig>();
  CircuitBuilder& b = rig->b;
  b.V(b.Ve(1, 1), "Const");
  b.Ground(1, 2);
  b.Generator(1, "Const", "1");
  b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
  b.Ground(2, 2);
  b.Wire(b.H(2, 1));
  b.D(b.Ve(3, 1), "10,1ST");
  b.Ground(3, 2);
  b.Wire(b.H(3, 1));
  b.D(b.Ve(4, 1), "10,2ST");
  b.Ground(4, 2);
  b.Wire(b.H(4, 1));
  b.D(b.Ve(5, 1), "10,3ST");
  b.Ground(5, 2);
  rig->Analyse();
  ASSERT_EQ(rig->m.SwitchCount, 3);
  rig->m.SweepSettings[21] = "100m";  // no new timer cycle within the pass
  rig->m.SweepSettings[22] = "3, -3.5, 4.5, -5.5, 6.5, -7.5 ms";
  rig->m.SweepSettings[23] = "3.5, -5.5, 7.5, -20 ms";
  rig->m.SweepSettings[24] = "5.5, -20 ms";
  rig->Type(7, "1m");  // 10 ms per pass
  rig->NewSweep();
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);

  EXPECT_EQ(rig->RebuildMarks().size(), 7u);
  const Model& m = rig->m;
  EXPECT_EQ(m.CacheKey[1], rig->KeyOfTimers({}));      // A, built first after the reset
  EXPECT_EQ(m.CacheKey[2], rig->KeyOfTimers({2, 3}));  // G replaced B
  EXPECT_EQ(m.CacheKey[3], rig->KeyOfTimers({2}));     // C
  EXPECT_EQ(m.CacheKey[4], rig->KeyOfTimers({1, 2}));  // D
  EXPECT_EQ(m.CacheKey[5], rig->KeyOfTimers({3}));     // E
  EXPECT_EQ(m.CacheKey[0], rig->KeyOfTimers({1, 3}));  // F took the emptied slot 0
  EXPECT_EQ(m.CacheSlot, 2);
  EXPECT_EQ(m.SwitchState, rig->KeyOfTimers({2, 3}));
}

// A configuration whose time constant is far below the calculation step cannot be discretised:
// the pass stops with its own message and the configuration gets no key.
TEST(SwitchCache, ConfigurationThatCannotBeDiscretisedStopsThePass) {
  auto rig = std::make_unique<CircuitRig>();
  CircuitBuilder& b = rig->b;
  b.V(b.Ve(1, 1), "Const");
  b.Ground(1, 2);
  b.Generator(1, "Const", "1");
  b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
  b.Ground(2, 2);
  b.Wire(b.H(2, 1));
  b.D(b.Ve(3, 1), "0.001,1ST");  // on: tau = 1 ns against a step of 10 us
  b.Ground(3, 2);
  rig->Analyse();
  rig->m.SweepSettings[21] = "100m";
  rig->m.SweepSettings[22] = "3, -8 ms";
  rig->Type(7, "1m");
  rig->NewSweep();
  EXPECT_EQ(rig->m.StatusCode, kStatusSwitchStepTooLong);
  EXPECT_EQ(StatusText(rig->m.StatusCode), "Timebase too long for new switch state");
  // 1 ns against 100 ns even at 199 iterations: no resolution fits.
  EXPECT_EQ(rig->m.StatusDetail,
            "(no Iterations value up to 199 fits: choose fewer seconds per division)");
  EXPECT_EQ(rig->s.SweepPhase, kSweepStopped);
  EXPECT_NEAR(rig->s.SimTime, 3e-3, 2 * rig->s.TimeStep);
  for (int32_t key : rig->m.CacheKey) EXPECT_NE(key, rig->KeyOfTimers({1}));
  EXPECT_EQ(rig->m.CacheKey[size_t(rig->m.CacheSlot)], -1);
}

}  // namespace
}  // namespace cirvo::test
