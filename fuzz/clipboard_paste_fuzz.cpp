// libFuzzer target for pasting text from the clipboard into the circuit (built by
// fuzz/CMakeLists.txt): the round trip, for depth (clipboard_read_fuzz pastes once, for speed).
// The first two bytes give the paste point (column and row of the click), the rest is the
// clipboard text. Whatever the text, Paste must leave circuit tables that hold together: part
// ends in order, known kinds, a circuit that the analysis takes or refuses with a status code,
// and that saves and reads back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/analysis_chain.h"
#include "analysis/netlist.h"
#include "editor/frm_main.h"
#include "editor/symbols.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "fuzz_require.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

#ifndef CIRVO_DATA_DIR
#define CIRVO_DATA_DIR "data"
#endif

namespace {

const cirvo::SymbolSet& Symbols() {
  static const cirvo::SymbolSet set = [] {
    cirvo::SymbolSet s;
    std::string error;
    if (!s.Load(std::string(CIRVO_DATA_DIR) + "/symbols", error)) {
      std::fprintf(stderr, "symbols: %s\n", error.c_str());
      std::abort();
    }
    return s;
  }();
  return set;
}

// The main circuit holds a resistor, a probe and one instance of a 4-pin subcircuit, so that
// pasted rows can collide, reuse the subcircuit or bring their own.
void Populate(cirvo::Model& m) {
  cirvo::InsertElement(m, 0, 18, cirvo::kResistor, 0, "1k");
  m.SubSize[1] = m.SubSizeSaved[1] = 2;
  cirvo::InsertElement(m, 1, 2, cirvo::kResistor, 0, "2k");
  cirvo::InsertElement(m, 1, -19, cirvo::kCapacitor, 0, "1u");
  cirvo::InsertElement(m, 0, -37, 26, 0, "SUB");
  cirvo::ReNumber(m, 1);
  cirvo::ReNumber(m, 0);
  m.StatusCode = 0;
}

void CheckTables(const cirvo::Model& m) {
  Require(m.PartEnd[0] == 0);
  for (int p = 1; p <= 7; ++p) Require(m.PartEnd[p] >= m.PartEnd[p - 1]);
  Require(m.PartEnd[7] <= cirvo::kMaxRows);
  for (int k = 0; k <= 7; ++k) Require(m.SubSize[k] >= 0 && m.SubSize[k] <= 3);
  for (int r = 1; r <= m.PartEnd[7]; ++r) {
    int kind = m.Elements[r].Kind;
    Require(kind >= 1 && kind <= 31 && kind != 25);
    // Pasted rows of the main circuit get a probe number 0..9; a subcircuit's rows keep the
    // labels they came with, as rows read from a file do.
    if (r <= m.PartEnd[1]) Require(m.Elements[r].Label >= 0 && m.Elements[r].Label <= 9);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cirvo::SymbolSet& symbols = Symbols();
  float pasteX = 3000, pasteY = 2400;
  size_t skip = 0;
  if (size >= 2) {
    pasteX = float(data[0] % 16) * 600 + 300;
    pasteY = float(data[1] % 8) * 600 + 300;
    skip = 2;
  }

  cirvo::Model m;
  m.ProgramFolder = CIRVO_DATA_DIR;
  cirvo::ApplyStartDefaults(m);
  m.Prefs[0] = 0;
  // One host for every run: its printer page is large to set up, and Paste asks the host for
  // nothing but the clipboard and the status line.
  static cirvo::FakeHost host;
  host.MessageBoxes.clear();
  host.MessageBoxAnswers.clear();
  host.Beeps = 0;
  cirvo::FrmMainView view;
  cirvo::SymbolSet ownSymbols = symbols;
  cirvo::RecordingSurface circuit(8280, 3900), small(615, 615),
      big((41 * 5 + 4) * 15, (41 * 5 + 4) * 15), toolbar(47 * 15, 313 * 15);
  cirvo::FrmMain w(m, host, view, ownSymbols, circuit, small, big, toolbar);
  w.FormResize(9360, 5400);
  Populate(m);

  host.Clipboard.assign(reinterpret_cast<const char*>(data + skip), size - skip);
  w.PasteX = pasteX;
  w.PasteY = pasteY;
  w.MnuEditClick(5);
  CheckTables(m);
  // A second paste without a new click lands at the top left.
  w.MnuEditClick(5);
  CheckTables(m);
  w.MnuEditClick(0);
  CheckTables(m);

  for (int k = 1; k <= 6; ++k) cirvo::ReNumber(m, k);
  m.StatusCode = 0;
  cirvo::RunAnalysisChain(m);
  CheckTables(m);

  std::string text, error;
  m.StatusCode = 0;
  Require(cirvo::CircuitFileText(m, text, error));
  cirvo::Model again;
  again.ProgramFolder = CIRVO_DATA_DIR;
  cirvo::ApplyStartDefaults(again);
  Require(cirvo::ReadCircuitText(again, text, "pasted.ckt").Code == 0);
  return 0;
}
