#include "tools/frm_info.h"

namespace cirvo {

void FrmInfo::Show(bool modal) {
  // A window left open over a circuit that has since been replaced shows the new one.
  if (Loaded && !SameCircuitAsLoaded()) Loaded = false;
  if (!Loaded) Load();
  Modal = modal;
  Visible = true;
}

bool FrmInfo::SameCircuitAsLoaded() const {
  return M.CircuitInfo == loadedInfo_ && M.CircuitPath == loadedPath_;
}

void FrmInfo::Load() {
  Vers.Caption = kVersionLine;
  InfoField.Text = M.CircuitInfo;
  loadedInfo_ = M.CircuitInfo;
  loadedPath_ = M.CircuitPath;
  Loaded = true;
}

void FrmInfo::Unload() {
  if (!Loaded) return;
  // The description is not part of what makes a circuit unsaved.
  if (SameCircuitAsLoaded()) M.CircuitInfo = InfoField.Text;
  InfoField.Text.clear();
  Loaded = false;
  Visible = false;
  Modal = false;
}

}  // namespace cirvo
