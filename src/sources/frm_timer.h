// The switch timer dialog ("Switch Timer") as a plain class. Its four fields edit the timer
// texts kept in the sweep settings: ST(0) the cycle time (slot 21), ST(1..3) the on/off
// instants of timers 1..3 (slots 22..24). However the dialog is closed, the texts are stored.
#pragma once

#include <array>
#include <string>

#include "model/model.h"
#include "platform/controls.h"

namespace cirvo {

class FrmTimer {
 public:
  static constexpr int kWidth = 6225;  // twips, fixed border
  static constexpr int kHeight = 4350;
  static constexpr int kFirstSlot = 21;  // ST(i) edits SweepSettings(21 + i)

  explicit FrmTimer(Model& m);

  Model& M;
  std::string Caption = "Switch Timer";
  bool Visible = false;

  std::array<TextBox, 4> ST{};  // 0 cycle time, 1..3 timers 1..3
  Label Label4{
      "Any  diode becomes a Timer-Controlled Switch when ,xST is added after the on resistance. "
      "The Timer Settings are entered below as the on (+) or off(-) instants were the switch "
      "should close or open, separated by commas. The string is terminated with the unit for "
      "all these instants, like us for microseconds."};
  std::array<Label, 3> Label3{{{"1ST"}, {"2ST"}, {"3ST"}}};
  Label Label1{"Repeat  after"};
  Label Label5{
      "Number   =  cycle (repeat)  time of all timers ,   when blank or text, then timer "
      "repeats every sweep"};
  Label CmdOKCaption{"OK"};
  Label Label6{"NOTE The time resolution at the current sweep setting is"};
  Label lblDelta;

  // Opens the dialog; timeStep is the present calculation step of the time sweep in seconds.
  void Load(double timeStep);
  void CmdOKClick();
  void Close();  // the close box stores the texts just like "OK"
};

}  // namespace cirvo
