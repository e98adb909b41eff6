// libFuzzer target for the circuit file reader, every layout (built by fuzz/CMakeLists.txt): the
// round trip, for depth (circuit_read_fuzz reads alone, for speed). Any bytes must end as a
// circuit, "not a circuit file" or a read error with a message; a failed read must leave the
// circuit as it was, and an accepted one must save and read back the same, be drawn in the
// editor (the main circuit, every subcircuit and the pictures of their instances) and then go
// through the analysis.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/analysis_chain.h"
#include "analysis/netlist.h"
#include "editor/frm_main.h"
#include "editor/symbols.h"
#include "files/circuit_file.h"
#include "model/notation.h"
#include "platform/null_surface.h"
#include "sources/gen_catalogue.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

#ifndef CIRVO_DATA_DIR
#define CIRVO_DATA_DIR "data"
#endif

namespace {

cirvo::Model Start() {
  cirvo::Model m;
  m.ProgramFolder = CIRVO_DATA_DIR;
  // The generator kinds are read once, as in the program, not again for every input.
  cirvo::EnsureGenData(m);
  if (!m.GenDataError.empty()) std::abort();
  m.PartEnd = {0, 1, 1, 1, 1, 1, 1, 1};
  m.Elements[1] = {18, cirvo::kResistor, 1, 0, 0};
  m.ElementText[1] = "1k";
  for (auto& slot : m.Generators) slot.Setting[0] = "*";
  return m;
}

std::string Text(cirvo::Model& m) {
  std::string text, error;
  if (!cirvo::CircuitFileText(m, text, error)) std::abort();
  return text;
}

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

// The editor shows a loaded circuit: the pictures of the subcircuits' instances, then each part.
// The canvas draws nothing (the positions are worked out all the same); the small pictures are
// real, as the instance pictures are cut out of them.
void Draw(cirvo::Model& m, const cirvo::CircuitReadResult& result) {
  static cirvo::FakeHost host;
  cirvo::SymbolSet symbols = Symbols();
  cirvo::FrmMainView view;
  cirvo::NullSurface circuit(8280, 3900), toolbar(47 * 15, 313 * 15);
  cirvo::RecordingSurface small(615, 615), big((41 * 5 + 4) * 15, (41 * 5 + 4) * 15);
  cirvo::FrmMain w(m, host, view, symbols, circuit, small, big, toolbar);
  for (int k = 1; k <= 6; ++k)
    if (result.Subcircuit[size_t(k)]) w.RefreshInstancePicture(k);
  m.CurrentSub = 0;
  w.FormResize(9360, 5400);
  for (int k = 1; k <= 6; ++k) {
    if (m.SubSize[size_t(k)] == 0) continue;
    m.CurrentSub = int16_t(k);
    w.RefreshCircuit();
  }
  m.CurrentSub = 0;
}

// Slot s now holds the name of a battery source, marked as just given, its other settings as
// they were. (Which slot counts as free is the editor's own choice.)
bool GivenToBattery(const cirvo::Model& m, const std::array<cirvo::GeneratorSlot, 5>& before,
                    size_t s) {
  const std::string& name = m.Generators[s].Setting[0];
  if (name.find("BA") == std::string::npos || m.Generators[s].Fresh != -1) return false;
  for (size_t a = 1; a < 5; ++a)
    if (m.Generators[s].Setting[a] != before[s].Setting[a]) return false;
  bool battery = false;
  const int last = std::min<int>(m.PartEnd[7], cirvo::kMaxRows);
  for (int r = 1; r <= last; ++r) {
    const int kind = m.Elements[r].Kind;
    if (kind != cirvo::kVoltageSource && kind != cirvo::kCurrentSource) continue;
    const std::string source = cirvo::UpperFirst(m.ElementText[r], 5);
    if (kind == cirvo::kVoltageSource && source == name) battery = true;
  }
  return battery;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cirvo::Model start = Start();
  static std::string startText = [] {
    cirvo::Model m = start;
    return Text(m);
  }();
  cirvo::Model m = start;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  cirvo::CircuitReadResult result = cirvo::ReadCircuitText(m, bytes, "fuzz.ckt");
  if (result.Code != 0) {
    if (result.Code != 30 && result.Code != 34) std::abort();
    if (result.Code == 34 && result.Error.empty()) std::abort();
    if (Text(m) != startText) std::abort();
    return 0;
  }
  for (int k = 1; k <= 6; ++k)
    if (result.Subcircuit[k]) cirvo::ReNumber(m, k);
  cirvo::ReNumber(m, 0);
  std::string saved = Text(m);
  cirvo::Model again = start;
  if (cirvo::ReadCircuitText(again, saved, "saved.ckt").Code != 0) std::abort();
  if (Text(again) != saved) std::abort();
  // Drawing changes nothing in the circuit but this: a battery source shows its voltage, and
  // the editor gives its name a free generator slot to read it from when it has none yet.
  const auto slots = m.Generators;
  Draw(m, result);
  for (size_t s = 1; s <= 4; ++s) {
    if (m.Generators[s].Setting == slots[s].Setting) continue;
    if (!GivenToBattery(m, slots, s)) std::abort();
    m.Generators[s] = slots[s];
  }
  if (Text(m) != saved) std::abort();
  // A circuit from a file goes on to the analysis: it must end with a status code or matrices
  // within their bounds.
  m.StatusCode = 0;
  cirvo::RunAnalysisChain(m);
  if (m.StatusCode == 0 && (m.StateCount > cirvo::kMaxStates || m.InputCount > cirvo::kMaxInputs ||
                            m.OutputCount > cirvo::kMaxOutputs))
    std::abort();
  return 0;
}
