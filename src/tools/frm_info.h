// The about window, which is also the editor of the circuit description (`CircuitInfo`).
//
// The description is taken back only when the window closes, and taking it back does not
// mark the circuit unsaved. The window can stay open without modality while another circuit
// is loaded; then the text it holds belongs to the circuit that is gone, so closing it leaves
// the new circuit's description alone, and showing it again loads the new description.
#pragma once

#include <string>

#include "model/model.h"
#include "platform/controls.h"

namespace cirvo {

inline constexpr const char* kVersionLine = "Version 0.1";

class FrmInfo {
 public:
  // A description with a line longer than this (the reader takes up to 16 MB without a line
  // end) cannot be laid out in a text box at once: it is shown broken into pieces of this
  // length, read-only, and kept as it is.
  static constexpr size_t kLongestShownLine = 4096;

  explicit FrmInfo(Model& m) : M(m) {}
  Model& M;

  // --- window (4710 x 3030 twips, fixed border, background 0xC0C0C0, centred on its owner) ---
  std::string Caption = "CIRVO";
  // Picture1 at (360, 240): the program's logo.
  Label Label1{"CIRVO"};  // 2160,120, 2055 x 615, Times New Roman 27.75 bold
  Label Vers{""};         // 2040,720, 2655 x 255
  // The program's licence, under its version.
  Label Licence{"Free software under the GNU GPL, version 3 or later"};
  // 2040,1000, 2655 x 540, up to two lines
  Label Label2{"About this circuit :"};  // 120,1560, 1695 x 330, Times New Roman 9.75 bold
  TextBox InfoField;                     // 105,1800, 4530 x 1170
  bool Loaded = false;
  bool Visible = false;
  bool Modal = false;

  // The Help menu's "About ...".
  void ShowModal() { Show(true); }
  // After loading a circuit with a description, and at the first paint after start-up.
  void ShowModeless() { Show(false); }

  // --- events ---
  void Load();
  // The view copies the user's edits into InfoField.Text; nothing happens until the window
  // closes.
  void Unload();

  // When the circuit loaded at start-up shows its description (more than 5 characters), and
  // when a circuit loaded later does (3 characters or more).
  static bool ShowsAtStart(const std::string& info) { return info.size() > 5; }
  static bool ShowsAfterLoad(const std::string& info) { return info.size() >= 3; }
  // The text with every line longer than kLongestShownLine broken ("\n") into pieces of that
  // length; the same text when no line is that long.
  static std::string BrokenForShow(const std::string& info, bool& broken);

 private:
  void Show(bool modal);
  bool SameCircuitAsLoaded() const;
  std::string loadedInfo_;
  std::string loadedPath_;
};

}  // namespace cirvo
