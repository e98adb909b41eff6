// libFuzzer target for the circuit file reader, every layout (built by fuzz/CMakeLists.txt).
// Any bytes must end as a circuit, "not a circuit file" or a read error with a message; a failed
// read must leave the circuit as it was, and an accepted one must save and read back the same
// and then go through the analysis.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/analysis_chain.h"
#include "analysis/netlist.h"
#include "files/circuit_file.h"

#ifndef CIRVO_DATA_DIR
#define CIRVO_DATA_DIR "data"
#endif

namespace {

cirvo::Model Start() {
  cirvo::Model m;
  m.ProgramFolder = CIRVO_DATA_DIR;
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
  // A circuit from a file goes on to the analysis: it must end with a status code or matrices
  // within their bounds.
  m.StatusCode = 0;
  cirvo::RunAnalysisChain(m);
  if (m.StatusCode == 0 && (m.StateCount > cirvo::kMaxStates || m.InputCount > cirvo::kMaxInputs ||
                            m.OutputCount > cirvo::kMaxOutputs))
    std::abort();
  return 0;
}
