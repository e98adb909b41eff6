// libFuzzer target for reading clipboard text into the circuit (built by fuzz/CMakeLists.txt).
// The quick partner of clipboard_paste_fuzz: one paste onto surfaces that draw nothing, with no
// second paste, undo, analysis or save, so that the reader of the "Cirvo circuit" text gets
// through many more inputs. The first two bytes give the paste point (column and row of the
// click), the rest is the clipboard text. Whatever the text, the paste must leave circuit tables
// that hold together: part ends in order, known kinds, probe numbers 0..9 in the main circuit,
// and rows only where the paste said it put them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/netlist.h"
#include "editor/frm_main.h"
#include "editor/symbols.h"
#include "files/startup.h"
#include "fuzz_require.h"
#include "platform/null_surface.h"
#include "support/fake_host.h"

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

// The circuit pasted into, made once: a resistor, a probe and one instance of a 4-pin
// subcircuit, so that pasted rows can collide, reuse the subcircuit or bring their own.
const cirvo::Model& Start() {
  static const cirvo::Model start = [] {
    cirvo::Model m;
    m.ProgramFolder = CIRVO_DATA_DIR;
    cirvo::ApplyStartDefaults(m);
    m.Prefs[0] = 0;
    cirvo::InsertElement(m, 0, 18, cirvo::kResistor, 0, "1k");
    m.SubSize[1] = m.SubSizeSaved[1] = 2;
    cirvo::InsertElement(m, 1, 2, cirvo::kResistor, 0, "2k");
    cirvo::InsertElement(m, 1, -19, cirvo::kCapacitor, 0, "1u");
    cirvo::InsertElement(m, 0, -37, 26, 0, "SUB");
    cirvo::ReNumber(m, 1);
    cirvo::ReNumber(m, 0);
    m.StatusCode = 0;
    return m;
  }();
  return start;
}

void CheckTables(const cirvo::Model& m) {
  Require(m.PartEnd[0] == 0);
  for (int p = 1; p <= 7; ++p) Require(m.PartEnd[size_t(p)] >= m.PartEnd[size_t(p - 1)]);
  Require(m.PartEnd[7] <= cirvo::kMaxRows);
  for (int k = 0; k <= 7; ++k) Require(m.SubSize[size_t(k)] >= 0 && m.SubSize[size_t(k)] <= 3);
  for (int r = 1; r <= m.PartEnd[7]; ++r) {
    int kind = m.Elements[size_t(r)].Kind;
    Require(kind >= 1 && kind <= 31 && kind != 25);
    if (r <= m.PartEnd[1])
      Require(m.Elements[size_t(r)].Label >= 0 && m.Elements[size_t(r)].Label <= 9);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cirvo::Model& start = Start();
  float pasteX = 3000, pasteY = 2400;
  size_t skip = 0;
  if (size >= 2) {
    pasteX = float(data[0] % 16) * 600 + 300;
    pasteY = float(data[1] % 8) * 600 + 300;
    skip = 2;
  }
  // Paste asks the host for nothing but the clipboard and the status line.
  static cirvo::FakeHost host;
  host.MessageBoxes.clear();
  host.Beeps = 0;
  static cirvo::SymbolSet symbols = Symbols();
  cirvo::Model m = start;
  cirvo::FrmMainView view;
  cirvo::NullSurface circuit(8280, 3900), small(615, 615),
      big((41 * 5 + 4) * 15, (41 * 5 + 4) * 15), toolbar(47 * 15, 313 * 15);
  cirvo::FrmMain w(m, host, view, symbols, circuit, small, big, toolbar);
  w.FormResize(9360, 5400);

  host.Clipboard.assign(reinterpret_cast<const char*>(data + skip), size - skip);
  w.PasteX = pasteX;
  w.PasteY = pasteY;
  w.MnuEditClick(5);
  CheckTables(m);
  // A paste adds rows and never takes any away.
  for (int p = 1; p <= 7; ++p)
    Require(m.PartEnd[size_t(p)] - m.PartEnd[size_t(p - 1)] >=
            start.PartEnd[size_t(p)] - start.PartEnd[size_t(p - 1)]);
  return 0;
}
