// libFuzzer target for reading the subcircuit library file (built by fuzz/CMakeLists.txt). The
// quick partner of library_fuzz, which adds the dialog's steps, Add, Erase and Use: this one
// takes the input as a library, walks its chain, reads every entry and opens it in the dialog.
// Whatever the bytes, the walk must move forwards and stay inside the file, every entry it finds
// must read whole, and opening (which only repairs back links) must leave every other byte of
// the file as it was.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/frm_lib.h"
#include "files/library_file.h"
#include "fuzz_require.h"
#include "support/fake_host.h"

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

// Walks the chain and reads every entry on it, checking that the walk moves forwards and that
// what it finds lies whole inside the file.
cirvo::LibraryChain WalkAndRead(const cirvo::LibraryFile& file) {
  cirvo::LibraryChain c = cirvo::WalkLibrary(file);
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
    last = p;
  }
  if (!c.Starts.empty()) Require(c.Stop > c.Starts.back());
  // Reads off the chain fail or stay inside the file.
  const int64_t probes[] = {0, -5, c.Stop, file.Length() - 3, file.Length() + 1};
  for (int64_t p : probes) {
    cirvo::LibraryEntry entry;
    if (file.ReadEntry(p, entry))
      Require(p >= 1 &&
              p + cirvo::kLibHeaderBytes + int64_t(cirvo::kLibRowBytes) * entry.Rows + 3 <=
                  file.Length());
  }
  return c;
}

std::string ReadBack(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  Require(f != nullptr);
  char buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  std::fclose(f);
  return bytes;
}

// Browsing may write only back links: the long at the start of an entry on the chain, or of the
// entry or end where the chain stops.
void CheckOnlyLinksChanged(const std::string& before, const std::string& after,
                           const cirvo::LibraryChain& chain) {
  Require(after.size() == std::max<size_t>(before.size(), 4));
  std::vector<int64_t> links{1};
  links.insert(links.end(), chain.Starts.begin(), chain.Starts.end());
  links.push_back(chain.Stop);
  std::sort(links.begin(), links.end());
  // The bytes between one link and the next are the same.
  size_t from = 0;
  for (int64_t pos : links) {
    const size_t to = std::min(size_t(pos - 1), before.size());
    if (to > from) Require(std::memcmp(before.data() + from, after.data() + from, to - from) == 0);
    from = std::max(from, std::min(size_t(pos + 3), before.size()));
  }
  if (before.size() > from)
    Require(std::memcmp(before.data() + from, after.data() + from, before.size() - from) == 0);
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
  const cirvo::LibraryChain chain = WalkAndRead(lib.File());
  // The dialog's first view: the first entry, or what is wrong with it. Stepping through the
  // entries is left to library_fuzz, as every step walks the chain again.
  lib.Paint();
  Require(lib.LibPos == 1);
  if (chain.Holds(1)) {
    Require(lib.LibPrev == 0 && lib.LibRows >= 0 && lib.LibRows <= cirvo::kLibMaxRows);
    Require(lib.LibNext == 1 + cirvo::kLibHeaderBytes + cirvo::kLibRowBytes * lib.LibRows);
    Require(chain.Holds(lib.LibNext) || lib.LibNext == chain.Stop);
  }
  lib.Unload();
  CheckOnlyLinksChanged(std::string(reinterpret_cast<const char*>(data), size), ReadBack(path),
                        chain);
  return 0;
}
