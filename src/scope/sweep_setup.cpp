#include "scope/sweep_setup.h"

#include "analysis/abcd.h"
#include "analysis/state_equations.h"
#include "model/notation.h"
#include "timesim/discretisation.h"

namespace cirvo {

void LoadControls(const Model& m, ScopeControls& c) {
  // The slot keeps its "@" (the next sweep writes it back anyway), so a circuit saved before
  // any sweep does not lose the coupling.
  for (int i = 0; i <= 8; ++i) {
    std::string text = m.SweepSettings[size_t(i)];
    const size_t at = text.find('@');
    const bool coupled = i >= 1 && i <= 6 && at != std::string::npos;
    if (i >= 1 && i <= 6) c.LblAC[size_t(i)].Visible = coupled;
    if (coupled) text.erase(at);
    c.Text1[size_t(i)].Text = text;
  }
  const double index = RoundHalfEven(LeadingNumber(m.SweepSettings[9]));
  c.DM.ListIndex = index >= 0 && index <= 5 ? int(index) : 0;  // the list has six entries
}

bool ResetVarSource(Model& m) {
  if (m.VarSourceValue == 0 && m.VarGen != 0) {
    const int slot = m.VarGen >= 1 && m.VarGen <= 4 ? m.VarGen : 0;
    m.VarSourceStart = ParseValue(m.Generators[size_t(slot)].Setting[1]);
    m.VarSourceStep = ParseValue(m.Generators[size_t(slot)].Setting[2]);
    return true;
  }
  if (m.VariableElement != 0) m.VarSourceValue = m.VarElementValue;
  return false;
}

bool MoveVarSource(Model& m, int value) {
  if (m.VarGen != 0) {
    m.VarSourceValue = m.VarSourceStart - value * m.VarSourceStep;
  } else if (m.VariableElement != 0) {
    m.VarSourceValue = (1 - value / 50.0) * m.VarElementValue;  // 2 % of nominal per step
  }
  if (!SetVarComponents(m, m.VarSourceValue)) return false;
  ResetCache(m);
  BuildABCD(m);
  return true;
}

}  // namespace cirvo
