// The resonance calculator ("Resonance calculator") as a plain class. L (or R, after a click on
// the "L") and C give F = 1/(2.pi.sqrt(LC)) or F = 1/(2.pi.RC); typing F recomputes whichever
// input is not locked.
//
// Writing a field from a handler runs that field's change handler, as the platform would, and
// CalcGuard tells that run to do nothing. A rewritten field whose text stays the same runs no
// change handler, so the guard is cleared after every write: otherwise it would stay set and
// swallow the user's next keystroke in the other field. The view forwards only the user's own
// edits (not its mirroring of the texts) to InFieldChange and FreqFieldChange.
#pragma once

#include <array>
#include <string>

#include "platform/controls.h"

namespace cirvo {

class FrmCalc {
 public:
  struct OptionButton {
    std::string Caption;
    bool Value = false;
    Rect Pos;  // twips; 0 = sized to the content
  };

  // --- window (2655 x 1755 twips, fixed border, centred on its owner) ---
  std::string Caption = "Resonance calculator";
  Label Lblkop{.Caption = "F=1/ 2.pi.V(LC)    Click L to get R", .Pos = {120, 105, 2370, 330}};
  Label RLlabel{.Caption = "L", .Pos = {315, 420, 225, 330}};  // Times New Roman 12 bold
  std::array<TextBox, 2> InField{
      TextBox{.Text = "2mH", .MaxLength = 12, .Pos = {735, 420, 1065, 330}},
      TextBox{.Text = "10uF", .MaxLength = 12, .Pos = {735, 735, 1065, 330}}};
  std::array<OptionButton, 2> BtnLock{OptionButton{"Lock", true, {1785, 465, 750, 225}},
                                      OptionButton{"Lock", false, {1785, 780, 750, 225}}};
  Label Clabel{.Caption = "C", .Pos = {300, 735, 0, 0}};   // Times New Roman 12 bold
  Label Flabel{.Caption = "F", .Pos = {300, 1245, 0, 0}};  // Times New Roman 14.25
  TextBox FreqField{.Text = "1.125 kHz", .MaxLength = 15, .Pos = {720, 1260, 1275, 330}};
  // Line1: (210, 1155)-(2415, 1155), cyan, width 2.

  // --- state ---
  std::array<double, 2> CalcValues{};  // L (or R) and C
  double CalcTerm = 0;                 // sqrt(LC) or RC from the inputs; w^2 or w from F
  std::string CalcUnit = "H";          // written after the first input: "H" or " ohm"
  bool CalcLcMode = true;              // false: RC corner frequency
  int CalcGuard = 0;                   // 1 while F writes an input field, 2 while an input writes F

  // --- events ---
  void Load();
  void InFieldChange(int index);  // the user changed InField(index).Text
  void FreqFieldChange();         // the user changed FreqField.Text
  void RLlabelClick();            // switches between LC and RC
  void BtnLockClick(int index);

 private:
  void WriteInField(int index, const std::string& text);
  void WriteFreqField(const std::string& text);
};

}  // namespace cirvo
