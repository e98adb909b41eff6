// The status line and text box under the canvas, the element's properties in words (or its
// generator set-up, or its subcircuit), the pop-up menu and the choice of the variable component.
#include "analysis/element_refs.h"
#include "analysis/netlist.h"
#include "editor/frm_main.h"
#include "editor/value_box_hint.h"
#include "model/notation.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"

namespace cirvo {

namespace {
const char* const kCrLf = "\r\n";

// The reference a sweep names the element of row by (R1, X1, X1.R1), after two blanks; ""
// when it has none.
std::string RefSuffix(const Model& m, int row) {
  for (const ElementRef& ref : ElementRefs(m))
    if (ref.Slot == 0 && ref.Row == row) return "  " + ref.Name;
  return {};
}

// NumberText can return the number with a blank in front. One such blank is dropped here, because
// the callers' texts already end in a blank: "probe nr " and "2".
std::string Plain(double x) {
  std::string t = NumberText(x);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  return t;
}
}  // namespace

void FrmMain::SetText2(const std::string& text) {
  // Writing the box runs its change handler, as the platform does when the text changes.
  if (Text2.Text == text) return;
  // Text2Change reads the new text from the box, so the assignment comes first. Equal text has
  // already returned and runs no handler, which also leaves a pending SuppressNext in place.
  Text2.Text = text;
  Text2Change();
}

void FrmMain::SetInfo(const std::string& tekst) {
  Label1.Caption = tekst;
  // Emptying the box runs Text2Change, which ignores an empty text, so the text stored with the
  // element survives.
  SetText2("");
  Text2.Enabled = false;
  Text2.Placeholder.clear();
  Text2.ToolTip.clear();
}

void FrmMain::Footline(const std::string& tekst) {
  Label1.Caption = tekst;
  Text2.Enabled = true;
  const int r = m.SelectedRow;
  // The box gets the text already stored for the row, so Text2Change finds no difference and does
  // not mark the circuit as unsaved. Without a valid row the box is emptied and kind 0 below gives
  // an empty hint.
  SetText2(r >= 1 && r <= kMaxRows ? m.ElementText[r] : std::string());
  // What the box takes, for whoever has not read the help yet; nothing while a message shows.
  const ValueBoxHint hint = ValueBoxHintFor(r >= 1 && r <= kMaxRows ? m.Elements[r].Kind : 0);
  Text2.Placeholder = hint.Placeholder;
  Text2.ToolTip = hint.ToolTip;
  Text2.FocusRequested = true;
}

// Walks up from a continuation row to the row that carries the instance's kind and text, stopping
// at row 1 at the latest. With an instance in row 7 and continuations in 8 and 9, row 9 gives 7; a
// row of another kind gives itself.
int FrmMain::FirstRowOfInstance(int row) const {
  while (row > 1 && m.Elements[row].Kind == kContinuation) --row;
  return row;
}

void FrmMain::ShowInfo() {
  ReNumber(m, m.CurrentSub);
  int r = m.SelectedRow;
  if (r < 1 || r > kMaxRows) return;
  int k = m.Elements[r].Kind;
  const int n = m.Elements[r].Label;
  if (k == kWire) {
    SetInfo("Line");
  } else if (k == kGround) {
    SetInfo("Ground");
  } else if (k == kLabelLink) {
    Footline("Link to label : ");
  } else if (k == kText) {
    Footline("Enter text : ");
  } else if (k == kContinuation || (k >= 25 && k <= kLastInstance)) {
    if (k == kContinuation) {
      // The selection itself moves, because Footline and Text2Change take the row from
      // SelectedRow; otherwise the box would edit the continuation's text.
      m.SelectedRow = static_cast<int16_t>(FirstRowOfInstance(r));
      r = m.SelectedRow;
    }
    Footline("Subcircuit nr " + NumberText(static_cast<double>(m.Elements[r].Kind - 25)) +
             RefSuffix(m, r));
  } else if (k >= kResistor && k <= kControlledCurrent) {
    std::string head;
    if (n != 0) {
      // Labels up to 6 in the main circuit are shown as probes with a letter for the probe kind;
      // higher labels and those inside a subcircuit are plain labels.
      if (n > 6 || m.CurrentSub != 0) {
        head = "Label  " + NumberText(static_cast<double>(n)) + " :  ";
      } else {
        static const std::string kProbeLetters = "?*VI";
        const int pk = ProbeKindOf(m, n);
        const std::string letter =
            pk >= 0 && pk < 4 ? kProbeLetters.substr(size_t(pk), 1) : std::string();
        head = "Probe  " + letter + NumberText(static_cast<double>(n)) + " :  ";
      }
    }
    // Indexed by kind - 1, so the letters must stay in the order of the kind numbers: kind 2 gives
    // R, kind 9 gives i.
    static const std::string kKinds = "-RCLDVIvi";
    Footline(head + kKinds.substr(size_t(k - 1), 1) + " (" +
             NumberText(static_cast<double>(m.Elements[r].Node1)) + " -  " +
             NumberText(static_cast<double>(m.Elements[r].Node2)) + " ) " + RefSuffix(m, r));
  }
}

void FrmMain::Text2Change() {
  if (CurrentTool == 12) return;
  // Swallows one change after Timer1Timer has put a status message in place of the selection.
  if (SuppressNext) {
    SuppressNext = false;
    return;
  }
  const int row = m.SelectedRow;
  // Clearing the box does not clear the element: the old text stays stored until another text is
  // typed.
  if (Text2.Text.empty() || row < 1 || row > kMaxRows) return;
  if (Text2.Text == m.ElementText[row]) return;
  m.EditKind = m.Elements[row].Kind;
  const bool source = m.EditKind == kVoltageSource || m.EditKind == kCurrentSource;
  int k0 = 0, g = 0;
  // The kind and slot belong to the old name, so they are looked up before the row's text is
  // replaced below.
  if (source) {
    m.EditGenName = m.ElementText[row];
    k0 = GenKindOf(m, m.EditGenName);
    g = WhichGenerator(m, row);
  }
  // Has to run while ElementText still holds the old text; PrintName then works from the new one.
  PrintWhiteValue(row);
  m.ElementText[row] = Text2.Text.substr(0, size_t(Text2.MaxLength));
  float x, y;
  FindXY(m.Elements[row].Loc, m.Elements[row].Kind, x, y);
  PrintName(row);
  m.Unsaved = true;
  m.NeedsAnalysis = true;
  // The tooltip tells what was read from the text, under the hint of the kind.
  const int kind = m.Elements[row].Kind;
  const std::string reading = ValueReading(kind, m.ElementText[row]);
  const std::string hint = ValueBoxHintFor(kind).ToolTip;
  Text2.ToolTip = reading.empty() ? hint : reading + (hint.empty() ? "" : "\n\n" + hint);
  if (source && g >= 1 && g <= 4) {
    // The slot follows a rename within the same generator kind.
    std::string t = m.ElementText[row];
    // GenKindOf may rewrite its argument, so it gets a copy: the slot takes the name as GenKindOf
    // left it, while the element keeps the text as typed.
    if (GenKindOf(m, t) == k0) m.Generators[g].Setting[0] = t;
  }
}

void FrmMain::CircuitDblClick() {
  Properties();
}

void FrmMain::Properties() {
  if (SelectState != 0 || m.SelectedRow == 0) return;
  const int row = m.SelectedRow;
  // Off while a window may be open, so that the focus change starts no analysis. It is set again
  // after the switch, even if nothing was changed.
  m.NeedsAnalysis = false;
  m.EditKind = m.Elements[row].Kind;
  const int kind = m.EditKind;
  std::string t = m.ElementText[row];
  // NextItem cuts the first item off t and leaves the rest: "10u,5" gives v = "10u" and t = "5".
  const std::string v = NextItem(t);
  if (LeadingNumber(t) == 0 && (kind == kCapacitor || kind == kInductor)) t = "0";
  std::string msg;
  switch (kind) {
    case kResistor:
      msg = "Resistor , R = " + v + " Ohm  " + kCrLf;
      break;
    case kCapacitor:
      msg = "Capacitor, C = " + v + kCrLf + "Initial value is  " + t + " V" + kCrLf;
      break;
    case kInductor:
      msg = "Inductor,  L = " + v + kCrLf + "Initial value is  " + t + " A" + kCrLf;
      break;
    case kDiode:
      msg = "Diode or Switch, Ron = " + v + " Ohm  " + kCrLf + "Driver = " + t +
            "   See help file" + kCrLf;
      break;
    case kVoltageSource:
    case kCurrentSource: {
      const std::string& text = m.ElementText[row];
      m.EditGenName = UpperFirst(text, 5);
      // A name of one character or none cannot choose a generator, so the user gets a status
      // message instead of a window.
      if (text.size() <= 1) {
        m.StatusCode = kStatusSourceName;
      } else {
        m.EditGen = static_cast<int16_t>(WhichGenerator(m, row));
        if (m.EditGen != 0) {
          // A copy, since GenKindOf may rewrite it; EditGenName stays as it was for the status
          // detail.
          std::string name = m.EditGenName;
          const int k = GenKindOf(m, name);
          if (k == 0) {
            m.StatusCode = kStatusUnknownGenerator;
            // Kinds with a wave track open the wave editor, which needs WaveTrack set first. The
            // rest, including a kind without a catalogue entry, open the generator dialog.
            m.StatusDetail = m.EditGenName;
          } else if (const GeneratorKind* kind = FindGeneratorKind(k);
                     kind && kind->WaveTrack() != 0) {
            m.WaveTrack = static_cast<int16_t>(kind->WaveTrack());
            hooks.ShowWaveEditor();
          } else {
            hooks.ShowGeneratorDialog();
          }
        }
      }
      break;
    }
    case kControlledVoltage:
    case kControlledCurrent:
      // The sign of the second item chooses the quantity: "10,2" reads as 10 times the voltage
      // over label 2, while a negative number or zero means a current.
      msg = std::string("Controlled ") + (kind == kControlledVoltage ? "Voltage " : "Current") +
            " source is " + v + " times the" + kCrLf +
            (LeadingNumber(t) > 0 ? "Voltage over Element with Label "
                                  : "Current through Element with Label ") +
            t + kCrLf;
      break;
    default:
      if (kind >= kFirstInstance && kind <= kLastInstance) {
        // Kind 26 is subcircuit 1, and so on. CurrentSub must be set before its size is looked up
        // and the subcircuit is entered.
        m.CurrentSub = static_cast<int16_t>(kind - 25);
        m.SubEditMode = 0;
        EnterSubcircuit(m.SubSize[m.CurrentSub]);
      }
      break;
  }
  m.NeedsAnalysis = true;
  // Sources have had their own window and an instance has switched the editor to its subcircuit,
  // so no message box follows.
  if (kind == kVoltageSource || kind == kCurrentSource || kind > kControlledCurrent) return;
  const int n = m.Elements[row].Label;
  if (n > 0 && n <= 10) {
    if (IsVoltageProbe(m, n)) msg += "Has Voltage probe nr " + Plain(n);
    if (IsCurrentProbe(m, n)) msg += "Has Current probe nr " + Plain(n);
  }
  if (row == m.VariableElement) msg += std::string(kCrLf) + "And is Variable in 5% steps";
  // Nothing worth a box was collected, as for a wire without a probe.
  if (msg.size() < 5) return;
  host.MessageBox(msg, "Component Properties", MsgButtons::Ok, MsgIcon::None);
}

bool FrmMain::CanBeVariable(const Model& m, int row) {
  if (row < 1 || row > kMaxRows) return false;
  const int k = m.Elements[row].Kind;
  return k == kResistor || k == kCapacitor || k == kInductor || k == kControlledVoltage ||
         k == kControlledCurrent;
}

void FrmMain::PopupMenu(float x, float y) {
  const bool on = m.SelectedRow > 0 || (SelectState != 0 && InBox(x, y));
  // Items 1 to 7 act on a selected element or on a selection box under the pointer; item 3 is then
  // turned round, being offered when there is neither.
  for (int i = 1; i <= 7; ++i) mnuPop[i].Enabled = on;
  mnuPop[3].Enabled = !on;
  mnuPop[5].Caption = (m.SelectedRow != 0 && m.SelectedRow == m.VariableElement) ? "Remove variable"
                                                                                 : "Make Variable";
  hooks.ShowPopupMenu(x, y);
  SetArrow();
}

void FrmMain::MnuPopClick(int index) {
  switch (index) {
    case 1:
      MnuEditClick(2);
      break;
    case 2:
      MnuEditClick(3);
      break;
    case 3:
      MnuEditClick(5);
      break;
    case 4:
      MnuCircuitClick(2);
      break;
    case 5:
      MakeOrRemoveVariable();
      break;
    case 7:
      Properties();
      break;
    default:
      break;
  }
}

void FrmMain::MakeOrRemoveVariable() {
  // There is one variable at a time. While a generator holds that role (VarGen not 0), or the
  // selected row cannot be variable, the choice is cleared; choosing the variable element again
  // also clears it, and another element takes the role over.
  if (!CanBeVariable(m, m.SelectedRow) || m.VarGen != 0) {
    m.VariableElement = 0;
  } else if (m.VariableElement == m.SelectedRow) {
    m.VariableElement = 0;
  } else {
    m.VariableElement = m.SelectedRow;
  }
  RefreshCircuit();
}

}  // namespace cirvo
