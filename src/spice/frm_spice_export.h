// The small dialog of "Export SPICE Netlist..." as a plain class: which deck to write. A
// transient deck (.tran) after passes of the time sweep, its generators and switches as they
// are or held (every input and every switch replays the program's pass), or an AC deck (.ac)
// of the frequency window's sweep. It proposes the sweep used last; the passes count only for
// a transient deck.
#pragma once

#include <string>

#include "model/model.h"
#include "platform/controls.h"
#include "platform/host.h"
#include "spice/spice_deck.h"

namespace cirvo {

class FrmSpiceExport {
 public:
  static constexpr int kWidth = 5880;  // twips, fixed border
  static constexpr int kHeight = 2700;
  static constexpr int kMostPasses = 100000;

  std::string Caption = "Export SPICE Netlist";
  Label LblAnalysis{.Caption = "Write the circuit for ngspice as", .Pos = {240, 180, 5400, 255}};
  CheckBox OptTransient{.Caption = "Transient (.tran): the time sweep",
                        .Pos = {360, 480, 5400, 255}};
  CheckBox OptAc{.Caption = "AC (.ac): the frequency sweep", .Pos = {360, 1380, 5400, 255}};
  CheckBox ChkHeld{.Caption = "Held: the inputs and switches replay the program's pass",
                   .Pos = {720, 780, 5040, 255}};
  Label LblPasses{.Caption = "Passes", .Pos = {720, 1080, 720, 255}};
  TextBox TxtPasses{.Text = "1", .MaxLength = 6, .Pos = {1500, 1050, 900, 285}};
  Label CmdOKCaption{.Caption = "Export...", .Pos = {3120, 2040, 1215, 375}};
  Label CmdCancelCaption{.Caption = "Cancel", .Pos = {4440, 2040, 1215, 375}};
  bool Accepted = false;

  // Opens the dialog with the sweep window used last proposed (m.AnalysisMode 2: frequency).
  void Load(const Model& m);
  // 0 transient, 1 AC.
  void OptAnalysisClick(int index);
  // True when the choice holds (then Accepted); a passes count that is not a whole number
  // from 1 to kMostPasses is told in a message box and the dialog stays open.
  bool CmdOKClick(Host& host);
  void CmdCancelClick() { Accepted = false; }

  // What was chosen (after "Export...").
  SpiceAnalysis Analysis() const {
    return OptAc.Value ? SpiceAnalysis::Ac : SpiceAnalysis::Transient;
  }
  bool Held() const { return ChkHeld.Value && !OptAc.Value; }
  int Passes() const { return passes_; }
  // The held choice and the passes count only for a transient deck.
  bool TransientChoicesEnabled() const { return !OptAc.Value; }

 private:
  int passes_ = 1;
};

}  // namespace cirvo
