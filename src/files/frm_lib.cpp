#include "files/frm_lib.h"

#include "model/notation.h"

namespace cirvo {

namespace {

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Bit 15 of a symbol word is always 0; a damaged file must not bring it in.
std::array<int16_t, kSymbolWords> CleanSymbol(const std::array<int16_t, kSymbolWords>& words) {
  std::array<int16_t, kSymbolWords> out{};
  for (int w = 0; w < kSymbolWords; ++w) out[w] = static_cast<int16_t>(words[w] & 0x7FFF);
  return out;
}

// The row kinds a subcircuit part can hold: InsertElement takes them as plain rows.
bool RowFitsSubcircuit(const LibraryRow& row) {
  return row.Kind >= 1 && row.Kind <= kContinuation && row.Label >= 0 && row.Label <= 9;
}

}  // namespace

FrmLib::FrmLib(Model& m, Host& host, LibraryView* view) : M(m), HostRef(host), View(view) {}

void FrmLib::Load(const std::string& path) {
  LibraryPath =
      path.empty() ? ChooseLibraryPath(HostRef.ProgramFolder(), HostRef.UserDataFolder()) : path;
  LibraryLocation = "Library: " + LibraryPath;
  LibPos = LibPrev = LibNext = 1;
  shownPos_ = -1;
  Closed = false;
  if (!file_.Open(LibraryPath)) {
    LblFout.Caption = "Cannot open " + LibraryPath;
    return;
  }
  // The first entry has no predecessor, whatever the file says.
  file_.WriteLong(1, 0);
  file_.Flush();  // also makes a missing library
}

void FrmLib::Unload() {
  file_.Close();
}

bool FrmLib::EntryShownWhole() const {
  return shownPos_ > 0 && shownPos_ == LibPos;
}

void FrmLib::ShowEntry() {
  shownPos_ = -1;
  if (LibPos <= 0) {
    LblFout.Caption = "First item";
    return;
  }
  if (!file_.IsOpen() || file_.Length() - LibPos <= kLibHeaderBytes - 2) {
    Kop.Caption = "File empty";
    if (View) View->ClearSymbol();
    return;
  }
  LblFout.Caption = "";
  LibraryEntry entry;
  if (!file_.ReadHeader(LibPos, entry)) {
    Kop.Caption = "File empty";
    if (View) View->ClearSymbol();
    return;
  }
  LibPrev = entry.BackLink;
  LibRows = entry.Rows;
  LibName = entry.Name;
  M.SubSymbol[0] = CleanSymbol(entry.Symbol);
  Kop.Caption = "  " + LibName;

  LibraryChain chain = WalkLibrary(file_);
  if (!chain.Holds(LibPos)) {
    LblFout.Caption = "File end corrupt " + NumberText(double(LibRows));
    return;
  }
  // The back link must name the entry really before this one; a stale or damaged one would
  // send "<" into the middle of an entry.
  auto before = static_cast<int32_t>(chain.Before(LibPos));
  if (LibPrev != before) {
    LibPrev = before;
    file_.WriteLong(LibPos, before);
  }
  LibNext = LibPos + kLibHeaderBytes + kLibRowBytes * LibRows;
  // Repairs the chain while walking forwards.
  file_.WriteLong(LibNext, LibPos);
  file_.Flush();
  shownPos_ = LibPos;
  if (View) View->PutPicture(0);
}

void FrmLib::Command1Click(int index) {
  if (index == 0) {
    LibPos = LibPos > 0 ? static_cast<int32_t>(WalkLibrary(file_).Before(LibPos)) : 0;
    ShowEntry();
  } else if (index == 1) {
    if (file_.Length() - LibNext > kLibHeaderBytes - 1) {
      LibPos = LibNext;
      ShowEntry();
    }
  }
}

void FrmLib::CmdAddClick() {
  int k = M.LibSub;
  if (k < 1 || k > 6) {
    LblFout.Caption = "Nothing selected to add";
    return;
  }
  LblFout.Caption = "";
  HostRef.DoEvents();
  int n = M.PartEnd[k + 1] - M.PartEnd[k];
  if (n <= 1) {
    LblFout.Caption = "Cannot add empty subckt";
    return;
  }
  if (n > kLibMaxRows) {
    LblFout.Caption = "Subckt too big for Lib (max 25 rows)";
    return;
  }
  if (!file_.IsOpen()) {
    LblFout.Caption = "Cannot open " + LibraryPath;
    return;
  }
  M.LibEntryName = FixedText(M.LibEntryName, kLibNameBytes);
  M.LibEntryName.replace(42, 2, FixedText(NumberText(double(M.SubSize[k])), 2));
  LibraryEntry entry;
  entry.Rows = static_cast<int16_t>(n);
  entry.Name = M.LibEntryName;
  entry.Symbol = M.SubSymbol[k];
  for (int r = M.PartEnd[k] + 1; r <= M.PartEnd[k + 1]; ++r) {
    const ElementRow& e = M.Elements[r];
    entry.RowData.push_back(LibraryRow{e.Loc, e.Kind, e.Label, M.ElementText[r]});
  }

  // The library is locked and read again for the change, so that an entry another window or
  // program added meanwhile stays; the new library is written whole, and on failure the old
  // one stays, on disk and here.
  bool corrupt = false, reread = false;
  const bool written = file_.Update(
      [&] {
        // What a cut write (a full disk) left after the last entry goes now; a damaged entry
        // stays and stops the add, so a new entry is never hidden behind it.
        file_.DropCutTail();
        LibraryChain chain = WalkLibrary(file_);
        // Positions are longs: a library that a new entry would take past them is not added
        // to.
        if (!chain.Sound || file_.Length() > INT32_MAX - (kLibHeaderBytes + kLibRowBytes * n + 4)) {
          corrupt = true;
          return false;
        }
        M.SubSymbol[0] = M.SubSymbol[k];
        LibPos = static_cast<int32_t>(file_.Length() - 3);
        file_.ReadLong(LibPos, LibPrev);
        auto last = static_cast<int32_t>(chain.Starts.empty() ? 0 : chain.Starts.back());
        if (LibPrev != last) {
          // Left stale by an erase: the new entry must point at the entry really before it.
          LibPrev = last;
          file_.WriteLong(LibPos, last);
        }
        return file_.WriteBytes(LibPos + 4, EncodeLibraryEntry(entry) + EncodeLong(LibPos));
      },
      reread);
  if (corrupt) {
    LblFout.Caption = "File corrupt";
    return;
  }
  if (!written) {
    LblFout.Caption = reread ? "Could not save to disk" : "Cannot open " + LibraryPath;
    shownPos_ = -1;
    return;
  }
  Kop.Caption = "  " + M.LibEntryName;
  LibNext = 1;
  shownPos_ = -1;
  if (View) View->PutPicture(k);
}

bool FrmLib::ReplaceWithCopyWithout(int64_t from, int64_t to, bool& changedElsewhere) {
  const std::string shown = file_.Data();
  changedElsewhere = false;
  bool reread = false;
  // Locked and read again: the entry is erased only where it still stands as it was shown,
  // and what another program added meanwhile stays.
  return file_.Update(
      [&] {
        const std::string old = file_.Data();
        if (from < 1 || to < from || to - 1 > int64_t(old.size())) return false;
        if (old.compare(0, size_t(to - 1), shown, 0, size_t(to - 1)) != 0) {
          changedElsewhere = true;
          return false;
        }
        file_.Edit(old.substr(0, size_t(from - 1)) + old.substr(size_t(to - 1)));
        // A cut tail left by an earlier failed write goes with it.
        file_.DropCutTail();
        file_.WriteLong(1, 0);
        return true;
      },
      reread);
}

void FrmLib::CmdEraseClick() {
  MsgResult answer =
      HostRef.MessageBox("This will erase the item from the library\nAre you sure to erase it ?",
                         Kop.Caption + "Erase LibItem", MsgButtons::YesNo, MsgIcon::Exclamation);
  if (answer != MsgResult::Yes) return;
  if (LibPos <= 0 || LibPos >= LibNext || !EntryShownWhole() ||
      LibNext != LibPos + kLibHeaderBytes + kLibRowBytes * LibRows) {
    LblFout.Caption = "File corrupt";
    return;
  }
  LblFout.Caption = "Erasing ...";
  HostRef.DoEvents();
  // The entry's body and the next entry's back link go, so the next entry inherits the erased
  // entry's back link.
  bool changedElsewhere = false;
  if (!ReplaceWithCopyWithout(int64_t(LibPos) + 4, int64_t(LibNext) + 4, changedElsewhere)) {
    if (changedElsewhere) {
      // Another program changed the library before this entry: show what is there now.
      ShowEntry();
      LblFout.Caption = "Library changed by another program; not erased";
      return;
    }
    LblFout.Caption = "Could not save to disk";
    shownPos_ = -1;
    return;
  }
  if (LibPos > 1) LibPos = LibPrev;
  ShowEntry();
}

void FrmLib::CmdUseClick() {
  M.LibSub = 0;
  if (!EntryShownWhole()) {
    // Nothing whole is shown (the start, past the end, a damaged entry, or an entry just
    // added): show what is at LibPos and use it only when it can be read.
    ShowEntry();
    if (!EntryShownWhole()) return;
  }
  LibraryEntry entry;
  if (!file_.ReadEntry(LibPos, entry) || entry.Rows != LibRows) {
    LblFout.Caption = "File end corrupt " + NumberText(double(LibRows));
    return;
  }
  for (const LibraryRow& row : entry.RowData) {
    if (!RowFitsSubcircuit(row)) {
      LblFout.Caption = "File corrupt";
      return;
    }
  }
  double s = LibName.empty() ? 0 : RoundHalfEven(LeadingNumber(LibName.substr(LibName.size() - 1)));
  int size = (s == 1 || s == 2 || s == 3) ? static_cast<int>(s) : 2;
  // The instance needs its rows in the main circuit too.
  if (M.PartEnd[7] + LibRows + size > kMaxRows) {
    LblFout.Caption = "Netlist full";
    return;
  }
  int k = 0;
  for (int j = 1; j <= 6 && k == 0; ++j)
    if (M.SubSize[j] == 0) k = j;
  if (k == 0) {
    LblFout.Caption = " 6 subckts placed";
    return;
  }
  M.LibSub = static_cast<int16_t>(k);
  M.LibEntryName = LibName.substr(0, 42);
  M.SubSize[k] = static_cast<int16_t>(size);
  M.SubSizeSaved[k] = M.SubSize[k];
  M.SubSymbol[k] = M.SubSymbol[0];
  if (View) View->RefreshInstancePicture(k);

  int insertedSource = 0;
  for (const LibraryRow& row : entry.RowData) {
    int r = InsertElement(M, k, row.Loc, row.Kind, row.Label, TrimBlanks(row.Text));
    if (r != 0 && (row.Kind == kVoltageSource || row.Kind == kCurrentSource)) insertedSource = r;
  }
  int instance = InsertElement(M, 0, FreeLocator(M, -21), 25 + k, 0, TrimBlanks(M.LibEntryName));
  // The instance goes to the end of the main circuit, which moves the subcircuit's rows down.
  if (insertedSource != 0) {
    M.LibInsertedRow = static_cast<int16_t>(insertedSource + (instance != 0 ? size : 0));
  }
  Closed = true;
  Unload();
  if (View) View->CloseDialog();
}

}  // namespace cirvo
