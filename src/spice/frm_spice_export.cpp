/*
 * Turns the dialog's controls into a checked choice: the passes text reaches passes_ only when OK
 * finds it valid for a transient deck.
 */
#include "spice/frm_spice_export.h"

#include "model/notation.h"

namespace cirvo {

void FrmSpiceExport::Load(const Model& m) {
  OptAnalysisClick(m.AnalysisMode == 2 ? 1 : 0);
  Accepted = false;
}

void FrmSpiceExport::OptAnalysisClick(int index) {
  OptTransient.Value = index == 0;
  OptAc.Value = index == 1;
  TxtPasses.Enabled = TransientChoicesEnabled();
}

bool FrmSpiceExport::CmdOKClick(Host& host) {
  // With AC chosen, bad passes text cannot block OK, and passes_ keeps its former value.
  if (TransientChoicesEnabled()) {
    std::string text = TxtPasses.Text;
    const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    // Blank, signed, fractional or overlong text counts as 0, which the range test refuses;
    // "0000012" fails too, having seven characters.
    const double n = digits && text.size() <= 6 ? LeadingNumber(text) : 0;
    if (!(n >= 1 && n <= kMostPasses)) {
      host.MessageBox("Passes: a whole number from 1 to " + std::to_string(kMostPasses), Caption,
                      MsgButtons::Ok, MsgIcon::Exclamation);
      TxtPasses.FocusRequested = true;
      return false;
    }
    passes_ = int(n);
  }
  Accepted = true;
  return true;
}

}  // namespace cirvo
