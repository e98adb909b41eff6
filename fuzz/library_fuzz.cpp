// libFuzzer target for the subcircuit library file and its dialog (built by fuzz/CMakeLists.txt):
// the round trip, for depth (library_read_fuzz walks and browses alone, for speed).
// The input is the library file itself, preceded by eight bytes of clicks ("<", ">", Paint,
// Use, Erase, Add). Whatever the bytes, the dialog must stay inside the file, "Use" must leave
// a circuit that saves and reads back, and the chain must still walk forwards to an end.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/netlist.h"
#include "files/circuit_file.h"
#include "files/frm_lib.h"
#include "files/library_file.h"
#include "fuzz_require.h"
#include "support/fake_host.h"

#ifndef CIRVO_DATA_DIR
#define CIRVO_DATA_DIR "data"
#endif

namespace {

constexpr size_t kScriptBytes = 8;

// A main circuit with a resistor and one instance of a 4-pin subcircuit of three rows, so
// that "Add" has something to add.
cirvo::Model Start() {
  cirvo::Model m;
  m.ProgramFolder = CIRVO_DATA_DIR;
  for (auto& slot : m.Generators) slot.Setting[0] = "*";
  cirvo::InsertElement(m, 0, 18, cirvo::kResistor, 1, "1k");
  m.SubSize[1] = m.SubSizeSaved[1] = 2;
  cirvo::InsertElement(m, 1, 2, cirvo::kResistor, 0, "2k");
  cirvo::InsertElement(m, 1, 3, cirvo::kWire, 0, "");
  cirvo::InsertElement(m, 1, -19, cirvo::kCapacitor, 0, "1u");
  cirvo::InsertElement(m, 0, -37, 26, 0, "SUB");
  for (int w = 0; w < cirvo::kSymbolWords; ++w) m.SubSymbol[1][w] = static_cast<int16_t>(w * 91);
  m.LibSub = 1;
  m.LibEntryName = cirvo::FixedText("SUB", 44);
  m.Unsaved = false;
  m.NeedsAnalysis = false;
  m.StatusCode = 0;
  return m;
}

void CheckTables(const cirvo::Model& m) {
  Require(m.PartEnd[0] == 0);
  for (int p = 1; p <= 7; ++p) Require(m.PartEnd[p] >= m.PartEnd[p - 1]);
  Require(m.PartEnd[7] <= cirvo::kMaxRows);
  for (int k = 0; k <= 7; ++k) Require(m.SubSize[k] >= 0 && m.SubSize[k] <= 3);
  for (int r = 1; r <= m.PartEnd[7]; ++r) {
    int kind = m.Elements[r].Kind;
    Require((kind >= 1 && kind <= 24) || (kind >= 26 && kind <= 31));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cirvo::Model start = Start();
  static const std::filesystem::path folder = [] {
    // In memory where the machine has a tmpfs: on a disk the file writes take most of a run.
    std::error_code ec;
    auto base = std::filesystem::is_directory("/dev/shm", ec)
                    ? std::filesystem::path("/dev/shm")
                    : std::filesystem::temp_directory_path();
    auto dir = base / ("cirvo-library-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
  const std::string path = (folder / cirvo::kLibraryFileName).string();

  uint8_t script[kScriptBytes] = {1, 1, 3, 0, 4, 1, 2, 5};
  size_t skip = size >= kScriptBytes ? kScriptBytes : 0;
  for (size_t i = 0; i < skip; ++i) script[i] = data[i];
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + skip), std::streamsize(size - skip));
  }

  cirvo::Model m = start;
  // One host for every run: its printer page is large to set up, and the dialog asks it only
  // for message boxes (answered Yes) and the program folder.
  static cirvo::FakeHost host;
  host.ProgramFolderText = folder.string();
  host.MessageBoxAnswers.clear();
  host.MessageBoxes.clear();
  cirvo::FrmLib lib(m, host);
  lib.Load(path);
  Require(lib.File().IsOpen());
  lib.Paint();
  bool used = false;
  for (uint8_t step : script) {
    if (lib.Closed) break;
    // High bits repeat the click, so that a short script can still walk a long chain.
    int repeat = 1 + (step >> 4);
    for (int n = 0; n < repeat && !lib.Closed; ++n) {
      switch (step % 6) {
        case 0:
          lib.Command1Click(0);
          break;
        case 1:
          lib.Command1Click(1);
          break;
        case 2:
          lib.Paint();
          break;
        case 3:
          lib.CmdUseClick();
          used = used || lib.Closed;
          break;
        case 4:
          host.MessageBoxAnswers.push_back(cirvo::MsgResult::Yes);
          lib.CmdEraseClick();
          break;
        default:
          lib.CmdAddClick();
          break;
      }
      if (lib.File().IsOpen()) Require(lib.LibPos >= 0 && lib.LibPos <= lib.File().Length() + 1);
    }
  }
  lib.Unload();

  // The library left behind still walks forwards to an end.
  {
    cirvo::LibraryFile file;
    Require(file.Open(path));
    cirvo::LibraryChain chain = cirvo::WalkLibrary(file);
    Require(chain.Stop >= 1 && chain.Stop <= file.Length() + 1);
    for (int64_t p : chain.Starts) {
      cirvo::LibraryEntry entry;
      Require(file.ReadEntry(p, entry));
    }
  }

  CheckTables(m);
  if (used) {
    Require(m.LibSub >= 1 && m.LibSub <= 6);
    cirvo::ReNumber(m, m.LibSub);
    cirvo::ReNumber(m, 0);
    CheckTables(m);
    std::string text, error;
    Require(cirvo::CircuitFileText(m, text, error));
    cirvo::Model again = start;
    Require(cirvo::ReadCircuitText(again, text, "used.ckt").Code == 0);
  } else {
    Require(m.PartEnd == start.PartEnd);
    for (int r = 1; r <= m.PartEnd[7]; ++r) {
      Require(m.Elements[r].Loc == start.Elements[r].Loc);
      Require(m.Elements[r].Kind == start.Elements[r].Kind);
      Require(m.ElementText[r] == start.ElementText[r]);
    }
  }
  return 0;
}
