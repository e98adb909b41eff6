// libFuzzer target for reading the subcircuit library file (built by fuzz/CMakeLists.txt). The
// quick partner of library_fuzz, which adds the dialog's Add, Erase and Use: this one takes the
// input as a library, walks its chain, reads every entry and browses it in the dialog with ">"
// to the end and "<" back to the start. Whatever the bytes, the walk must move forwards and stay
// inside the file, every entry it finds must read whole, and browsing (which only repairs back
// links) must leave the entries, their number and the file's length as they were.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/frm_lib.h"
#include "files/library_file.h"
#include "platform/fake_host.h"

// A broken promise names itself before the target stops.
#define Require(ok)                                                               \
  do {                                                                            \
    if (!(ok)) {                                                                  \
      std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #ok); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)

namespace {

// The library is a real file, as the dialog opens it by name; in memory where the machine has a
// tmpfs, as a disk would make the file writes most of the run.
std::string LibraryPath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path base =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path dir = base / ("cirvo-library-read-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return (dir / cirvo::kLibraryFileName).string();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  Require(f != nullptr);
  if (size > 0) Require(std::fwrite(data, 1, size, f) == size);
  Require(std::fclose(f) == 0);
}

// The chain and every entry on it, all but the back links (browsing may repair those).
struct Walk {
  cirvo::LibraryChain Chain;
  std::vector<cirvo::LibraryEntry> Entries;
  int64_t Length = 0;
};

Walk WalkAndRead(const cirvo::LibraryFile& file) {
  Walk w;
  w.Length = file.Length();
  w.Chain = cirvo::WalkLibrary(file);
  const cirvo::LibraryChain& c = w.Chain;
  Require(c.Stop >= 1 && c.Stop <= file.Length() + 1);
  Require(c.Sound == (c.Stop == file.Length() - 3));
  int64_t last = 0;
  for (int64_t p : c.Starts) {
    // Forwards only, by at least a header, and every entry whole inside the file.
    Require(p >= 1 && (last == 0 || p >= last + cirvo::kLibHeaderBytes));
    Require(c.Before(p) == last && c.Holds(p));
    cirvo::LibraryEntry entry;
    Require(file.ReadEntry(p, entry));
    Require(entry.Rows >= 0 && entry.Rows <= cirvo::kLibMaxRows);
    Require(entry.RowData.size() == size_t(entry.Rows));
    Require(entry.Name.size() == size_t(cirvo::kLibNameBytes));
    for (const cirvo::LibraryRow& row : entry.RowData)
      Require(row.Text.size() == size_t(cirvo::kLibNameBytes));
    Require(p + cirvo::kLibHeaderBytes + int64_t(cirvo::kLibRowBytes) * entry.Rows + 3 <=
            file.Length());
    entry.BackLink = 0;
    w.Entries.push_back(std::move(entry));
    last = p;
  }
  if (!c.Starts.empty()) Require(c.Stop > c.Starts.back());
  // Reads off the chain fail or stay inside the file.
  const int64_t probes[] = {
      0, -5, c.Stop, c.Stop + 1, file.Length() - 3, file.Length(), file.Length() + 1};
  for (int64_t p : probes) {
    cirvo::LibraryEntry entry;
    if (file.ReadEntry(p, entry))
      Require(p >= 1 &&
              p + cirvo::kLibHeaderBytes + int64_t(cirvo::kLibRowBytes) * entry.Rows + 3 <=
                  file.Length());
  }
  return w;
}

bool SameEntries(const Walk& a, const Walk& b) {
  if (a.Length != b.Length || a.Chain.Starts != b.Chain.Starts || a.Chain.Stop != b.Chain.Stop ||
      a.Entries.size() != b.Entries.size())
    return false;
  for (size_t i = 0; i < a.Entries.size(); ++i) {
    const cirvo::LibraryEntry& x = a.Entries[i];
    const cirvo::LibraryEntry& y = b.Entries[i];
    if (x.Rows != y.Rows || x.Name != y.Name || x.Symbol != y.Symbol) return false;
    for (size_t r = 0; r < x.RowData.size(); ++r) {
      const cirvo::LibraryRow& u = x.RowData[r];
      const cirvo::LibraryRow& v = y.RowData[r];
      if (u.Loc != v.Loc || u.Kind != v.Kind || u.Label != v.Label || u.Text != v.Text)
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = LibraryPath();
  WriteFile(path, data, size);

  // The dialog asks the host for nothing when it is given the library's path.
  static cirvo::FakeHost host;
  static cirvo::Model m;
  cirvo::FrmLib lib(m, host);
  lib.Load(path);
  Require(lib.File().IsOpen());
  // Opening a library shorter than its first long gives it one: an empty library.
  Require(lib.File().Length() == std::max<int64_t>(int64_t(size), 4));
  const Walk before = WalkAndRead(lib.File());

  lib.Paint();
  // ">" to the end: every step moves forwards, so the entries bound the steps.
  size_t steps = 0;
  for (int32_t last = lib.LibPos; steps <= before.Chain.Starts.size() + 1; ++steps) {
    lib.Command1Click(1);
    Require(lib.LibPos >= 1 && lib.LibPos <= lib.File().Length() + 1);
    if (lib.LibPos == last) break;
    Require(lib.LibPos > last);
    // An entry on the chain, or the damaged one where the chain stops.
    Require(before.Chain.Holds(lib.LibPos) || lib.LibPos == before.Chain.Stop);
    last = lib.LibPos;
  }
  Require(steps <= before.Chain.Starts.size());
  // "<" back to the start, one entry at a time.
  for (size_t back = 0; back <= before.Chain.Starts.size() + 1 && lib.LibPos > 0; ++back) {
    const int32_t from = lib.LibPos;
    lib.Command1Click(0);
    Require(lib.LibPos < from && lib.LibPos >= 0);
  }
  Require(lib.LibPos == 0);
  Require(SameEntries(before, WalkAndRead(lib.File())));
  lib.Unload();
  return 0;
}
