/*
 * Load copies four texts from the sweep settings to the boxes and Close copies them back
 * unchecked, so Close relies on an earlier Load.
 */
#include "sources/frm_timer.h"

#include "model/notation.h"

namespace cirvo {

FrmTimer::FrmTimer(Model& m) : M(m) {}

void FrmTimer::Load(double timeStep) {
  for (int i = 0; i < 4; ++i) ST[i].Text = M.SweepSettings[kFirstSlot + i];
  lblDelta.Caption = FormatValue(timeStep) + "s";
  Visible = true;
}

void FrmTimer::CmdOKClick() {
  Close();
}

void FrmTimer::Close() {
  for (int i = 0; i < 4; ++i) M.SweepSettings[kFirstSlot + i] = ST[i].Text;
  Visible = false;
}

}  // namespace cirvo
