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

namespace cirvo {

// The seven preference flags Prefs(0..6): settings key and the value of a missing key.
struct PrefKey {
  const char* Key;
  const char* Default;
};
inline constexpr std::array<PrefKey, 7> kPrefKeys = {{{"Dots", "1"},
                                                      {"USRes", "0"},
                                                      {"NoRange", "0"},
                                                      {"AddCkt", "0"},
                                                      {"PostScript", "0"},
                                                      {"PrinterSetUp", "1"},
                                                      {"DebugMode", "0"}}};

// Prefs(0..6) from the settings store; a missing or empty key gives its default.
void ReadPrefs(Model& m, Host& host);
// All seven keys as "0" or "1".
void WritePrefs(const Model& m, Host& host);
// Prefs(0..6) = the defaults of a first start.
void SetDefaultPrefs(Model& m);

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
