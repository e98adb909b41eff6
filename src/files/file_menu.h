// The main window's File menu: new, open, save, save as, and the load without a dialog used
// by the command line and the recent-file entries. It also owns the main window's file state
// (the recent list, FirstPaint, QuitCancelled) that start-up and quit work on.
#pragma once

#include <string>

#include "files/circuit_file.h"
#include "files/file_menu_view.h"
#include "files/recent_files.h"
#include "model/model.h"
#include "platform/host.h"

namespace cirvo {

enum FileMenuEntry : int {
  kFileNew = 0,     // "&New"
  kFileOpen = 1,    // "&Open"
  kFileSave = 2,    // "&Save" (Ctrl+S)
  kFileSaveAs = 3,  // "Save &as"
  kFileLoad = 4,    // the separator: load CircuitPath without a dialog
};

inline constexpr const char* kCaptionPrefix = "CIRVO:   ";
inline constexpr const char* kSaveQuestion = "Save circuit ?";
inline constexpr const char* kSaveQuestionTitle = "This Circuit is not saved";
inline constexpr const char* kCircuitFilter = "Circuits (*.ckt)|*.ckt|All files (*.*)|*.*";
inline constexpr const char* kFileDialogTitle = " Which File ?";

class FileMenu {
 public:
  FileMenu(Model& m, Host& host, FileMenuView& view) : m(m), host(host), view(view) {}

  Model& m;
  Host& host;
  FileMenuView& view;

  RecentFiles Recent;
  bool FirstPaint = false;     // from start-up until the main window is first painted
  bool WindowPainted = false;  // the main window has been painted at least once
  bool QuitCancelled = false;  // the user cancelled the quit question

  // File menu entry 0..4. A load that fails leaves the circuit and its path as they were.
  void MnuFileClick(int index);

  // "Open Example...": as "&Open", but the file dialog starts in the examples folder of the
  // program's data (the build folder's, or the installed one).
  void OpenExampleClick();
  // That folder; "" when it is not there.
  std::string ExampleFolder();

  // "CIRVO:   " followed by the title of the circuit file.
  std::string Caption() const;

  // "Save circuit ?" with Yes, No and Cancel.
  MsgResult AskSave();

  // Before another file replaces an unsaved circuit: "Save circuit ?". True when the circuit
  // may go: it was saved, or the user said No; false after Cancel or a save that did not
  // happen.
  bool MayReplaceCircuit();
  // A circuit file named by the user outside the file dialog (a file dropped on the window):
  // the question above, then the load. False when the circuit stayed.
  bool OpenPath(const std::string& path);

  // The services a save or load reports to: this settings store, recent list and window.
  FileServices Services() { return FileServices{&host, &Recent, &view, WindowPainted}; }

 private:
  void Run(int index);
  bool exampleStart_ = false;  // the open dialog starts in ExampleFolder()
};

}  // namespace cirvo
