// Start and end of the program: the preferences and recent files in the settings store, the
// start values of the shared tables, the circuit named on the command line, the recent-file
// entries, the quit question, and the preferences dialog.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "files/file_menu.h"
#include "model/model.h"
#include "platform/controls.h"
#include "platform/host.h"
#include "platform/settings_names.h"

namespace cirvo {

// Prefs(0..6) (keys and defaults: kPrefKeys in platform/settings_names.h) from the settings store;
// a missing or empty key gives its default.
void ReadPrefs(Model& m, Host& host);
// All seven keys as "0" or "1".
void WritePrefs(const Model& m, Host& host);
// Prefs(0..6) = the defaults of a first start.
void SetDefaultPrefs(Model& m);

// The scale of every window of the program, percent: the choices offered (kept under kScaleKey,
// in the same section as the flags) and the choice nearest to a scale factor (the
// desktop's own, for a first start). A stored text that is not one of the choices reads as 0.
inline constexpr std::array<int, 4> kScalePercents = {100, 150, 200, 300};
int NearestScalePercent(double factor);
int ScalePercentFromText(const std::string& text);
int StoredScalePercent(Host& host);

// SweepSettings(0..21) to their start values; 22..30 empty.
void SetSweepDefaults(Model& m);

// The start values of a model without the settings store, file registration or window (for
// cirvo-cli and tests): default preferences, trace colours, sweep-setting defaults, four free
// generator slots "*" and a new circuit.
void ApplyStartDefaults(Model& m);

// The main window's start-up sequence, ending with the circuit named on the command line.
void MainLoad(FileMenu& files);
// Every paint of the main window: the first one shows a long circuit description.
void MainPaint(FileMenu& files);
// Recent-file entry i clicked: loads that circuit; an entry that cannot be read is removed
// and the circuit path stays.
void RecentClick(FileMenu& files, int i);
// "Quit": asks to save, stores the recent list, closes the sweep windows. True when the
// program ends; false when the user cancelled (files.QuitCancelled).
bool Quit(FileMenu& files);
// The main window is being closed: true when it may close.
bool MainUnload(FileMenu& files);

// The preferences dialog ("Preferences", modal): seven check boxes and "OK".
class FrmPrefs {
 public:
  FrmPrefs(Model& m, Host& host);

  std::string Caption = "Preferences";
  std::array<CheckBox, 7> Check;
  std::string OkCaption = "OK";
  bool Visible = false;

  // The scale of all windows: a list of kScalePercents. ScaleIndex starts at the scale in use
  // (ScaleInUse, set by the program before Load); the key is written only when the user picks
  // another one, so the desktop's own scale stays the default until then.
  std::string ScaleCaption = "Scale of all windows";
  std::array<std::string, 4> ScaleItems{"100 %", "150 %", "200 %", "300 %"};
  std::string ScaleNote = "A new scale takes effect when CIRVO starts again.";
  int ScaleInUse = 100;
  int ScaleIndex = 0;
  bool ScaleNoteVisible = false;
  void ScaleClick(int index);

  // Check box i shows Prefs(i).
  void Load();
  // "OK" closes the dialog.
  void OkClick();
  // Closing in any way: Prefs(i) = check box i, all seven keys written.
  void Unload();

 private:
  Model& m_;
  Host& host_;
};

}  // namespace cirvo
