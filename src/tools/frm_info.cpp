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

std::string FrmInfo::BrokenForShow(const std::string& info, bool& broken) {
  broken = false;
  std::string out;
  size_t lineLength = 0;
  for (char c : info) {
    if (c == '\n' || c == '\r') {
      lineLength = 0;
    } else if (lineLength == kLongestShownLine) {
      out += '\n';
      lineLength = 1;
      broken = true;
    } else {
      ++lineLength;
    }
    out += c;
  }
  if (!broken) return info;
  return out;
}

void FrmInfo::Load() {
  Vers.Caption = kVersionLine;
  bool broken = false;
  InfoField.Text = BrokenForShow(M.CircuitInfo, broken);
  InfoField.ReadOnly = broken;
  InfoField.ToolTip =
      broken ? "This description has lines too long to edit here: it is shown broken into "
               "pieces and kept as it is"
             : "";
  loadedInfo_ = M.CircuitInfo;
  loadedPath_ = M.CircuitPath;
  Loaded = true;
}

void FrmInfo::Unload() {
  if (!Loaded) return;
  // The description is not part of what makes a circuit unsaved.
  if (SameCircuitAsLoaded() && !InfoField.ReadOnly) M.CircuitInfo = InfoField.Text;
  InfoField.Text.clear();
  Loaded = false;
  Visible = false;
  Modal = false;
}

}  // namespace cirvo
