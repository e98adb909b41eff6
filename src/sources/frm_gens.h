// The generator setting dialog ("Generator setting") as a plain class: the four settings of the
// generator that drives one independent source. Its labels, units and defaults come from the
// generator data file, so one dialog serves every generator kind.
//
// Before it is shown the properties command sets EditKind (6 voltage, 7 current source),
// EditGenName (upper-case first five letters of the source text) and EditGen (the slot).
// The view calls Load once, Paint on every paint event (a repaint refills the boxes from the
// slot), CmdOKClick for "OK, use this " and Close for any other way of closing.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "model/model.h"
#include "platform/controls.h"
#include "sources/gen_catalogue.h"

namespace cirvo {

class FrmGens1 {
 public:
  // Window size in twips (fixed border, no minimise or maximise box).
  static constexpr int kWidth = 3390;
  static constexpr int kHeight = 2910;

  explicit FrmGens1(Model& m);

  Model& M;

  std::string Caption = "Generator setting";
  bool Loaded = false;
  bool Visible = false;

  // Texts and defaults of every kind, read from the data file at load.
  GenCatalogue Catalogue;
  int Kind = 0;           // generator kind being set, found at every paint
  bool ListMode = false;  // the kind keeps its fourth setting as a list of lines

  // Label1(0) title, (1) second line or gate-control note, (2..5) labels of settings 1..4,
  // (6..9) their units.
  std::array<Label, 10> Label1{};
  std::array<TextBox, 5> Text1{};  // settings 1..4 (index 0 unused), at most 8 characters
  TextBox Text2;                   // the fourth setting in list mode; lines end in CR LF
  Label Label2;                    // the slot number
  Label CmdOKCaption{"OK, use this "};

  // "OK" on a variable DC source sets the Var scroll bars of the oscilloscope and frequency
  // windows back to 0; the application connects this to them.
  std::function<void()> ResetVarScrollBars;

  // --- events ---
  void Load();
  void Paint();
  void CmdOKClick();
  void Close();  // closing without "OK": the slot keeps its settings

 private:
  bool SlotValid() const { return M.EditGen >= 1 && M.EditGen <= 4; }
};

// A list typed in a multi-line box with bare line feeds, with every line ended by CR LF as the
// generators read it.
std::string ListWithCrLf(const std::string& text);

}  // namespace cirvo
