/*
 * Moves the four settings of one generator slot between the model and the dialog's boxes. Paint
 * finds the kind from the source name, arranges labels and boxes to suit it and fills them from
 * the slot; CmdOKClick writes them back. Kind and ListMode carry over from Paint to CmdOKClick, so
 * a paint has to come first.
 */
#include "sources/frm_gens.h"

#include "model/notation.h"

namespace cirvo {

namespace {

constexpr int kLabelOfSetting = 1;  // Label1(a + 1) names setting a
constexpr int kSettingMaxLength = 8;

}  // namespace

// CR LF pairs come out unchanged, so converting a text twice does no harm: 1 LF 2 CR LF gives 1 CR
// LF 2 CR LF. A last line without a break gets none.
std::string ListWithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

FrmGens1::FrmGens1(Model& m) : M(m) {
  for (int a = 1; a <= 4; ++a) Text1[a].MaxLength = kSettingMaxLength;
  Text1[0].Visible = false;
}

void FrmGens1::Load() {
  Loaded = true;
  if (!LoadGenCatalogue(M, Catalogue)) ReportGenDataError(M);
}

void FrmGens1::Paint() {
  if (!Loaded) Load();
  Visible = true;
  Kind = GenKindOf(M, M.EditGenName);
  Label2.Caption = std::to_string(M.EditGen);
  const GeneratorKind* kind = FindGeneratorKind(Kind);
  ListMode = kind && kind->ListSetting();

  const std::string unit = M.EditKind == kCurrentSource ? "A" : "V";
  for (int i = 0; i < 10; ++i) {
    const std::string& text = Catalogue.GenText(Kind, i);
    Label1[i].Caption = text == "u" ? unit : text;
  }
  Text1[1].Visible = true;
  // Box 2 depends on label 3, and so on, so the captions must be filled in before this test.
  for (int a = 2; a <= 4; ++a) Text1[a].Visible = !Label1[a + kLabelOfSetting].Caption.empty();

  if (kind) {
    const std::string note = kind->DialogNote(M.EditGenName);
    if (!note.empty()) Label1[1].Caption = note;
  }

  if (ListMode)
    Text1[4].Visible = false;
  else
    Text2.Visible = false;
  if (ListMode) Text2.Visible = true;

  if (!SlotValid()) return;  // no slot to show (the properties command gives one)
  GeneratorSlot& slot = M.Generators[M.EditGen];
  for (int a = 1; a <= 4; ++a) {
    // A fresh slot takes the kind's defaults at its first paint, even if the dialog is then closed
    // without OK.
    if (slot.Fresh) slot.Setting[a] = Catalogue.GenDefault(Kind, a);
    if (a == 4 && ListMode)
      Text2.Text = slot.Setting[a];
    else
      Text1[a].Text = slot.Setting[a];
  }
  // Cleared only after the loop, because all four settings test it.
  slot.Fresh = 0;
}

void FrmGens1::CmdOKClick() {
  if (SlotValid()) {
    GeneratorSlot& slot = M.Generators[M.EditGen];
    for (int a = 1; a <= 4; ++a)
      slot.Setting[a] = (a == 4 && ListMode) ? ListWithCrLf(Text2.Text) : Text1[a].Text;
    const GeneratorKind* kind = FindGeneratorKind(Kind);
    if (kind && kind->Ties().VariableLevel) {
      M.VarSourceValue = ParseValue(slot.Setting[1]);
      M.VarSourceStart = M.VarSourceValue;
      if (ResetVarScrollBars) ResetVarScrollBars();
    }
  }
  Close();
}

void FrmGens1::Close() {
  Visible = false;
}

}  // namespace cirvo
