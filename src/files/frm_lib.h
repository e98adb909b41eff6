// The library dialog ("Library") as a plain class: one library entry at a time with its symbol,
// "<" and ">" to step through the entries, "Add" the selected subcircuit, "Erase" the entry
// shown, "Use" it as a new subcircuit of the circuit.
//
// Where the dialog is stricter than a plain walk of the file would be:
// - "<" goes to the entry that really precedes the one shown, as found by following the chain
//   forwards from the start; a back link that says otherwise (stale after an erase, or damaged)
//   is rewritten when the entry is shown, so it can never lead into the middle of an entry.
// - An entry is shown, erased or used only when it lies whole inside the file; otherwise the
//   dialog says "File end corrupt" with its row count. "Add" is refused ("File corrupt") when
//   the chain does not end at the final long, so a new entry is never hidden behind a damaged
//   one; a subcircuit of more than 25 rows is refused, as no library entry could show it.
// - "Add" and "Erase" write the new library whole and replace the old one (WriteFileSafely), so
//   an interrupted or failed write (a full disk) leaves the old library whole. Both lock the
//   library file and read it again first (LibraryFile::Update), so an entry another window or
//   program added is kept; "Erase" is refused ("Library changed by another program; not
//   erased") when the entries up to the one shown are no longer as they were shown. What such a
//   write left behind the last entry in older versions (bytes that cannot hold a whole entry)
//   is dropped at the next "Add" or "Erase"; the entries before it are kept.
// - "Use" is refused with "Netlist full" when the rows and the instance together do not fit.
#pragma once

#include <cstdint>
#include <string>

#include "files/library_file.h"
#include "model/model.h"
#include "platform/controls.h"
#include "platform/host.h"

namespace cirvo {

// What the dialog asks of the editor's pictures. Every method does nothing by default.
struct LibraryView {
  virtual ~LibraryView() = default;
  // Clear the dialog's symbol picture `small` and draw SubSymbol(sub) into it (PutPicture).
  virtual void PutPicture(int /*sub*/) {}
  // Clear the dialog's symbol picture.
  virtual void ClearSymbol() {}
  // Make the symbol picture (painted over picture 25 with source invert) the picture of the
  // instances of subcircuit k.
  virtual void RefreshInstancePicture(int /*k*/) {}
  // The dialog closed itself ("Use").
  virtual void CloseDialog() {}
};

class FrmLib {
 public:
  FrmLib(Model& m, Host& host, LibraryView* view = nullptr);
  ~FrmLib() { Unload(); }
  FrmLib(const FrmLib&) = delete;
  FrmLib& operator=(const FrmLib&) = delete;

  Model& M;
  Host& HostRef;
  LibraryView* View;

  // --- window (2940 x 1875 twips, fixed border) ---
  std::string Caption = "Library";
  Label Kop{"Lib is empty"};
  Label LblFout{"Leeg"};
  bool Closed = false;  // "Use" closed the dialog
  // The library file in use and a line for the view to show it (caption or tooltip).
  std::string LibraryPath;
  std::string LibraryLocation;

  // --- entry shown ---
  int32_t LibPos = 0;   // position of the entry shown, 0 = before the first
  int32_t LibPrev = 0;  // its back link
  int32_t LibNext = 0;  // position of the entry after it
  int16_t LibRows = 0;  // its n
  std::string LibName;  // its 44-character name

  // --- events ---
  // Opens the library in the folder ChooseLibraryPath picks (or at path, when given).
  void Load(const std::string& path = "");
  void Paint() { ShowEntry(); }
  void Command1Click(int index);  // 0 "<", 1 ">"
  void CmdAddClick();
  void CmdEraseClick();
  void CmdUseClick();
  void Unload();

  // Shows the entry at LibPos.
  void ShowEntry();

  const LibraryFile& File() const { return file_; }

 private:
  // True when the entry at LibPos was read whole by the last ShowEntry.
  bool EntryShownWhole() const;
  bool ReplaceWithCopyWithout(int64_t from, int64_t to, bool& changedElsewhere);
  LibraryFile file_;
  int32_t shownPos_ = -1;  // LibPos of the entry last shown whole, -1 = none
};

}  // namespace cirvo
