/*
 * Keeps two inputs and a frequency consistent: editing an input recomputes F, and editing F
 * recomputes the unlocked input. Load has to run before the first edit, because a handler parses
 * only the edited field and takes the other input from CalcValues.
 */
#include "tools/frm_calc.h"

#include <cmath>

#include "model/notation.h"

namespace cirvo {

namespace {
constexpr double kTwoPi = 6.283185308;
}

void FrmCalc::Load() {
  CalcValues[0] = ParseValue(InField[0].Text);
  CalcValues[1] = ParseValue(InField[1].Text);
  CalcUnit = "H";
  CalcLcMode = true;
}

void FrmCalc::WriteInField(int index, const std::string& text) {
  if (InField[index].Text != text) {
    InField[index].Text = text;
    InFieldChange(index);
  }
  CalcGuard = 0;
}

void FrmCalc::WriteFreqField(const std::string& text) {
  if (FreqField.Text != text) {
    FreqField.Text = text;
    FreqFieldChange();
  }
  CalcGuard = 0;
}

void FrmCalc::InFieldChange(int index) {
  if (index < 0 || index > 1) return;
  if (CalcGuard == 1) {
    CalcGuard = 0;
    return;
  }
  CalcValues[index] = ParseValue(InField[index].Text);
  double p = std::fabs(CalcValues[0] * CalcValues[1]);
  // A zero input would make the division below fail, so F keeps its text.
  if (p == 0) return;
  // 2mH and 10uF give sqrt(2e-8) = 1.414e-4, hence F of about 1125 Hz.
  CalcTerm = CalcLcMode ? std::sqrt(p) : p;
  CalcGuard = 2;
  WriteFreqField(FormatValue(1 / (kTwoPi * CalcTerm)) + "Hz");
}

void FrmCalc::FreqFieldChange() {
  if (CalcGuard == 2) {
    CalcGuard = 0;
    return;
  }
  double omega = double(ParseValue(FreqField.Text)) * kTwoPi;
  if (omega == 0) return;
  CalcTerm = CalcLcMode ? omega * omega : omega;
  CalcGuard = 1;
  if (BtnLock[1].Value) {
    // From w^2 = 1/(LC) or w = 1/(RC); when C is zero the old value is written back.
    if (CalcValues[1] != 0) CalcValues[0] = 1 / (CalcTerm * CalcValues[1]);
    WriteInField(0, FormatValue(CalcValues[0]) + CalcUnit);
  } else {
    if (CalcValues[0] != 0) CalcValues[1] = 1 / (CalcValues[0] * CalcTerm);
    WriteInField(1, FormatValue(CalcValues[1]) + "F");
  }
}

void FrmCalc::RLlabelClick() {
  CalcLcMode = !CalcLcMode;
  if (!CalcLcMode) {
    RLlabel.Caption = "R";
    CalcUnit = " ohm";
    Lblkop.Caption = "F=1/ 2.pi.RC    Click R to get L";
  } else {
    RLlabel.Caption = "L";
    CalcUnit = "H";
    Lblkop.Caption = "F=1/ 2.pi.V(LC)   Click L to get R";
  }
  // C is locked first so that the F handler derives the new L or R from the unchanged F and C.
  BtnLockClick(1);
  FreqFieldChange();
}

void FrmCalc::BtnLockClick(int index) {
  if (index < 0 || index > 1) return;
  BtnLock[index].Value = true;
  BtnLock[1 - index].Value = false;
}

}  // namespace cirvo
