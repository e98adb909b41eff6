// The subcircuit library file "Cirvo-Lib": binary, little-endian, byte positions counted from 1.
//
//   P          long  back link: position of the previous entry (0 for the first entry)
//   P + 4      int   n: element rows of the entry
//   P + 6      44    name: characters 1..42 the name, 43..44 the size code (" 2")
//   P + 50     246   the symbol, 123 words
//   P + 296    50 n  rows: Loc, Kind, Label (ints), text (44 characters, blank-padded)
//   P+296+50n  long  back link of the next entry (= P); after the last entry it ends the file
//
// An empty library is the 4-byte long alone. LibraryFile holds the library in memory, does
// positioned reads and writes there and never reads beyond its end; Flush replaces the file
// whole through WriteFileSafely, so a failed write (a full disk) leaves the old library as it
// was. WalkLibrary follows the chain forwards, which always moves to a later position, so a
// damaged file cannot make it run for ever.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"

namespace cirvo {

inline constexpr const char* kLibraryFileName = "Cirvo-Lib";
inline constexpr const char* kLibraryTempName = "CIRVO-TEMP";

constexpr int kLibNameBytes = 44;
constexpr int kLibHeaderBytes = 296;  // back link, n, name, symbol
constexpr int kLibRowBytes = 50;
constexpr int kLibMaxRows = 25;  // entries with 26 or more rows are refused

struct LibraryRow {
  int16_t Loc = 0;
  int16_t Kind = 0;
  int16_t Label = 0;
  std::string Text;  // 44 characters as stored
};

struct LibraryEntry {
  int32_t BackLink = 0;
  int16_t Rows = 0;
  std::string Name;  // 44 characters as stored
  std::array<int16_t, kSymbolWords> Symbol{};
  std::vector<LibraryRow> RowData;
};

// Blank-padded or cut to exactly n characters.
std::string FixedText(const std::string& text, size_t n);

class LibraryFile {
 public:
  LibraryFile() = default;
  ~LibraryFile() { Close(); }
  LibraryFile(const LibraryFile&) = delete;
  LibraryFile& operator=(const LibraryFile&) = delete;

  // Reads the library at path (a regular file only); a missing one is empty and is made by
  // the first Flush. False when it cannot be read (LastError says why).
  bool Open(const std::string& path);
  void Close();  // drops changes not flushed
  bool IsOpen() const { return open_; }
  const std::string& Path() const { return path_; }
  int64_t Length() const { return static_cast<int64_t>(data_.size()); }
  const std::string& Data() const { return data_; }
  const std::string& LastError() const { return error_; }

  // Positioned reads fail (and leave the value alone) when any byte lies outside the file.
  bool ReadLong(int64_t pos, int32_t& value) const;
  bool ReadInt(int64_t pos, int16_t& value) const;
  bool ReadBytes(int64_t pos, size_t count, std::string& bytes) const;
  // Positioned writes in memory; writing past the end extends the library.
  bool WriteLong(int64_t pos, int32_t value);
  bool WriteInt(int64_t pos, int16_t value);
  bool WriteBytes(int64_t pos, const std::string& bytes);
  // Writes the library whole when it changed; false when the file could not be replaced
  // (the file is then as it was; the changes stay in memory only). Another program's change
  // to the file since it was read is never overwritten: the write is then left out (false).
  bool Flush();
  // A change of the library that no other program can lose: the file is locked, read again,
  // change edits it in memory (false: nothing is written) and the result is written before
  // the lock goes. False when it was not written; reread tells whether the file could be read
  // again at all (else LastError says why).
  bool Update(const std::function<bool()>& change, bool& reread);
  // The whole library in memory becomes content, to be written by Flush.
  void Edit(std::string content);
  // Back to content, which is what the file holds (after a failed Flush).
  void Revert(std::string content);
  // A library whose chain runs into bytes that cannot hold a whole entry (what a cut write
  // leaves) loses those bytes and ends with the final long after its last whole entry. A
  // damaged entry (a row count outside 0..25) is not dropped. True when something changed.
  bool DropCutTail();

  // The entry header at pos (back link, n, name, symbol); false when it does not fit.
  bool ReadHeader(int64_t pos, LibraryEntry& entry) const;
  // The header and all n rows; false when n is outside 0..25 or the rows and the following
  // back link do not fit in the file.
  bool ReadEntry(int64_t pos, LibraryEntry& entry) const;

 private:
  // Reads the file at path_ into content (a missing one is empty); false when it cannot be read.
  bool ReadFromDisk(std::string& content, bool& missing);
  std::string data_;
  std::string disk_;  // what the file held when it was last read or written
  bool diskMissing_ = false;
  std::string path_;
  std::string error_;
  bool open_ = false;
  bool dirty_ = false;  // memory differs from the file
};

// The bytes of one entry without its back link (n, name, symbol, rows), as appended.
std::string EncodeLibraryEntry(const LibraryEntry& entry);
std::string EncodeLong(int32_t value);

// The chain as it can be followed forwards from position 1: Starts are the entries that are
// whole and readable, Stop is where the walk ended. The library is sound when Stop is the
// position of the final long (file length - 3); otherwise Stop is a damaged entry or stray
// bytes that cannot hold an entry.
struct LibraryChain {
  std::vector<int64_t> Starts;
  int64_t Stop = 1;
  bool Sound = false;
  // The walk stopped at an entry whose row count no entry can have (not at a cut end).
  bool Damaged = false;
  // The entry before pos on the chain (0 when there is none).
  int64_t Before(int64_t pos) const;
  bool Holds(int64_t pos) const;
};
LibraryChain WalkLibrary(const LibraryFile& file);

// Where the library lives: the program's folder when it can be written and is not an installed
// program's data folder (".../share/cirvo"), otherwise
// userDataFolder + "/cirvo" (created when missing; a library shipped read-only beside the
// program is copied there the first time). Returns the full path of the library file.
std::string ChooseLibraryPath(const std::string& programFolder, const std::string& userDataFolder);

}  // namespace cirvo
