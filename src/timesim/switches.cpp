/*
 * Works out which switches and diodes conduct and points m.CacheSlot at the step model for that
 * combination. The rules turn driving rows, timers and phase into one bit per switch in
 * m.SwitchState, and coupled diodes adjust that mask before the cache is searched by it. The key
 * of the slot in use doubles as the memory of what was on. ReadSwitchTimers must fill the timer
 * tables before a timer switch is evaluated.
 */
#include "timesim/switches.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "analysis/abcd.h"
#include "model/notation.h"
#include "model/status.h"
#include "timesim/discretisation.h"

namespace cirvo {
namespace {

double RowValue(const Model& m, const ScopeEngine& s, int row) {
  if (row < 0 || row >= kMatRows) return 0;
  return Mat(m, s, row);
}

double Sign(double x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// A timer switch is closed while its pending event opens it; the timer then moves on.
bool TimerSwitchOn(const Model& m, ScopeEngine& s, int timer) {
  if (timer < 1 || timer > 3) return false;  // no such timer
  const size_t t = size_t(timer);
  // The answer is taken before the timer moves, so an event shows at the next call. With events
  // -0.002 and 0.005 the switch is closed until 2 ms has passed, then open; the 0 after them halts
  // the index until the cycle rewinds it.
  const bool on = s.SwitchTimer[t][size_t(s.TimerIndex[t])] < 0;
  // The first timer to see the cycle end moves the shared base and rewinds all the timers
  // together.
  if (s.TimerBase + s.TimerCycle < s.SimTime) {
    s.TimerBase += s.TimerCycle;
    s.TimerIndex.fill(0);
  }
  const double e = s.SwitchTimer[t][size_t(s.TimerIndex[t])];
  if (e != 0 && std::fabs(e) + s.TimerBase < s.SimTime && s.TimerIndex[t] < 8) ++s.TimerIndex[t];
  (void)m;
  return on;
}

// v: the value of the switch's driving row.
bool SwitchOn(Model& m, ScopeEngine& s, const SwitchEntry& e, double v, bool wasOn) {
  const double gate = e.T == kSwitchGated ? RowValue(m, s, e.Pu) : 0;
  const bool timerOn = e.T == kSwitchTimer && TimerSwitchOn(m, s, e.Pu);
  return SwitchRuleOn(m, s, e, v, gate, wasOn, timerOn);
}

// Builds the present configuration into the least used slot. False (and no key) on failure.
bool BuildConfiguration(Model& m, ScopeEngine& s, ScopeControls& c) {
  int slot = 0;
  // Age counts uses, so the smallest is evicted, and on a tie the lower index goes: ages 5, 2, 2,
  // 9, 9, 9 give slot 1.
  for (int k = 1; k < kCacheSlots; ++k)
    if (m.CacheAge[size_t(k)] < m.CacheAge[size_t(slot)]) slot = k;
  m.CacheSlot = int16_t(slot);

  for (int k = 1; k <= m.SwitchCount; ++k) {
    const SwitchEntry& e = m.SwitchTable[size_t(k)];
    const bool on = (m.SwitchState & (int32_t(1) << (k - 1))) != 0;
    m.ElemValue[size_t(e.N)] = float(on ? e.Zoff / e.Ratio : e.Zoff);
  }

  // The slot is about to be overwritten: it belongs to no configuration until it is complete.
  m.CacheKey[size_t(slot)] = -1;
  BuildABCD(m);
  if (m.StatusCode != 0) return false;
  ExpDeltaT(m, s, c);
  // The refusal is turned into a status code because CalculationStep looks at m.StatusCode to stop
  // the pass.
  if (s.SettingsError != SettingsRefusal::None) {
    SetStatus(m, kStatusSwitchStepTooLong, s.TimebaseHint);
    return false;
  }
  if (m.StatusCode != 0) return false;
  m.CacheKey[size_t(slot)] = m.SwitchState;
  m.CacheAge[size_t(slot)] = 0;
  return true;
}

}  // namespace

bool SwitchRuleOn(const Model& m, const ScopeEngine& s, const SwitchEntry& e, double v, double gate,
                  bool wasOn, bool timerOn) {
  switch (e.T) {
    case kSwitchPulsedP:
      return v > 0;
    case kSwitchPulsedN:
      return v < 0;
    case kSwitchGated:
      return v > 0.5 && (wasOn || gate > 0);
    case kSwitchManual:
      return m.ManualSwitch != 0;
    case kSwitchPlainDiode:
      return v > 0;
    case kSwitchBreakdown:
      return std::fabs(v) > (wasOn ? e.Sat1 : e.Aux);
    case kSwitchPhaseT: {
      // Adding 12 before the remainder wraps the distance round the cycle: position 1 with Pu 11
      // gives 2, not -10. Once on, the switch holds while v is positive, whatever the slot.
      const double slot = std::fmod(RoundHalfEven(s.PhasePos - e.Pu + 12), 12.0);
      return v > 0 && (wasOn || slot < m.PhaseSetting);
    }
    case kSwitchPhaseD:
      return std::floor(s.PhasePos) == Sign(v);
    case kSwitchPhaseQ: {
      double d = s.PhasePos - e.Pu;
      if (d < 0) d += 12;
      return d < m.PhaseSetting;
    }
    case kSwitchTimer:
      return timerOn;
    default:
      return false;
  }
}

int32_t ApplyCoupledDiodes(const Model& m, int32_t state, int32_t previous) {
  // Coupled diodes follow the P, N and Q switches that changed.
  const int32_t changed = (state ^ previous) & m.PulsedBits;
  if (changed == 0) return state;
  for (int k = 1; k <= m.SwitchCount; ++k) {
    const int32_t bit = int32_t(1) << (k - 1);
    if ((changed & bit) == 0) continue;
    const int32_t coupled = m.SwitchTable[size_t(k)].Dio;
    if ((state & bit) != 0) {
      state &= ~coupled;  // forced off
    } else {
      state |= coupled;  // forced on, to carry the current on
    }
  }
  return state;
}

void SelectConfiguration(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen) {
  for (int k = kCacheSlots - 1; k >= 0; --k) {
    if (m.CacheKey[size_t(k)] == m.SwitchState) {
      m.CacheSlot = int16_t(k);
      return;
    }
  }

  if (m.Prefs[6] != 0) screen.Line(s.BeamX, 90, s.BeamX, 150, kBlack);
  BuildConfiguration(m, s, c);
}

void EvaluateSwitches(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen) {
  m.SwitchState = 0;
  if (m.CacheAge[size_t(m.CacheSlot)] < 32000) ++m.CacheAge[size_t(m.CacheSlot)];
  const int32_t previous = m.CacheKey[size_t(m.CacheSlot)];

  // Every driving row first, in groups of up to eight; a row outside the table reads as 0.
  std::array<int, kMaxSwitches> rows;
  std::array<double, kMaxSwitches> values;
  int driven = 0;
  for (int k = 1; k <= m.SwitchCount; ++k) {
    const int row = m.SwitchTable[size_t(k)].Dr;
    if (row >= 0 && row < kMatRows) rows[size_t(driven++)] = row;
  }
  MatRowList(m, s, rows.data(), driven, values.data());
  driven = 0;
  for (int k = 1; k <= m.SwitchCount; ++k) {
    const SwitchEntry& e = m.SwitchTable[size_t(k)];
    // The test must match the one that filled rows, or values would go to the wrong switches: Dr
    // 4, -1, 7 read values[0], 0 and values[1].
    const double v = e.Dr >= 0 && e.Dr < kMatRows ? values[size_t(driven++)] : 0;
    const int32_t bit = int32_t(1) << (k - 1);
    if (SwitchOn(m, s, e, v, (previous & bit) != 0)) m.SwitchState |= bit;
  }

  m.SwitchState = ApplyCoupledDiodes(m, m.SwitchState, previous);
  SelectConfiguration(m, s, c, screen);
}

void ReadSwitchTimers(const Model& m, ScopeEngine& s) {
  for (size_t t = 1; t <= 3; ++t) {
    std::string list = m.SweepSettings[20 + t + 1];
    s.TimerIndex[t] = 0;
    double unit = 1;
    // One unit holds for the whole list, VAR items included, so it is found before NextItem takes
    // the list apart; if several occur, the last match wins.
    if (list.find("ms") != std::string::npos) unit = 0.001;
    if (list.find("us") != std::string::npos) unit = 0.000001;
    if (list.find("ns") != std::string::npos) unit = 0.000000001;
    for (size_t e = 0; e <= 7; ++e) {
      std::string item = NextItem(list);
      const double value =
          item.find("VAR") != std::string::npos ? m.VarSourceValue : LeadingNumber(item);
      s.SwitchTimer[t][e] = unit * value;
    }
    s.SwitchTimer[t][8] = 0;
  }
}

}  // namespace cirvo
