// libFuzzer target for the circuit file reader alone, every layout (built by fuzz/CMakeLists.txt).
// The quick partner of circuit_file_fuzz, which adds the save, the second read and the analysis:
// this one only reads, so that it gets through many more inputs. Any bytes must end as a circuit
// whose tables hold together, "not a circuit file" or a read error with a message; a failed read
// must leave every table a read can touch as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/circuit_file.h"
#include "fuzz_require.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"

#ifndef CIRVO_DATA_DIR
#define CIRVO_DATA_DIR "data"
#endif

namespace {

// Every table a circuit read may replace, so that one model serves every run: copying a whole
// model per input would cost more than most reads.
struct FileTables {
  std::array<cirvo::ElementRow, cirvo::kMaxRows + 1> Elements;
  std::array<std::string, cirvo::kMaxRows + 1> ElementText;
  std::array<int16_t, 8> PartEnd, SubSize, SubSizeSaved;
  std::array<std::array<int16_t, cirvo::kSymbolWords>, 8> SubSymbol;
  std::array<int16_t, 11> ProbeKind;
  std::array<int16_t, 10> OutputProbe;
  std::array<std::string, 31> SweepSettings;
  std::array<std::array<std::string, 5>, 5> Settings;
  std::array<std::array<int16_t, cirvo::kWaveDots>, 3> WaveData;
  int16_t WaveTrack, VarGen;
  double VarSourceValue, VarSourceStart, VarSourceStep;
  std::string CircuitInfo;

  explicit FileTables(const cirvo::Model& m)
      : Elements(m.Elements),
        ElementText(m.ElementText),
        PartEnd(m.PartEnd),
        SubSize(m.SubSize),
        SubSizeSaved(m.SubSizeSaved),
        SubSymbol(m.SubSymbol),
        ProbeKind(m.ProbeKind),
        OutputProbe(m.OutputProbe),
        SweepSettings(m.SweepSettings),
        WaveData(m.WaveData),
        WaveTrack(m.WaveTrack),
        VarGen(m.VarGen),
        VarSourceValue(m.VarSourceValue),
        VarSourceStart(m.VarSourceStart),
        VarSourceStep(m.VarSourceStep),
        CircuitInfo(m.CircuitInfo) {
    for (int n = 0; n <= 4; ++n) Settings[size_t(n)] = m.Generators[size_t(n)].Setting;
  }

  void Into(cirvo::Model& m) const {
    m.Elements = Elements;
    m.ElementText = ElementText;
    m.PartEnd = PartEnd;
    m.SubSize = SubSize;
    m.SubSizeSaved = SubSizeSaved;
    m.SubSymbol = SubSymbol;
    m.ProbeKind = ProbeKind;
    m.OutputProbe = OutputProbe;
    m.SweepSettings = SweepSettings;
    for (int n = 0; n <= 4; ++n) m.Generators[size_t(n)].Setting = Settings[size_t(n)];
    m.WaveData = WaveData;
    m.WaveTrack = WaveTrack;
    m.VarGen = VarGen;
    m.VarSourceValue = VarSourceValue;
    m.VarSourceStart = VarSourceStart;
    m.VarSourceStep = VarSourceStep;
    m.CircuitInfo = CircuitInfo;
  }

  bool Same(const cirvo::Model& m) const {
    for (int n = 0; n <= 4; ++n)
      if (Settings[size_t(n)] != m.Generators[size_t(n)].Setting) return false;
    for (int r = 0; r <= cirvo::kMaxRows; ++r) {
      const cirvo::ElementRow& a = Elements[size_t(r)];
      const cirvo::ElementRow& b = m.Elements[size_t(r)];
      if (a.Loc != b.Loc || a.Kind != b.Kind || a.Label != b.Label || a.Node1 != b.Node1 ||
          a.Node2 != b.Node2)
        return false;
    }
    return ElementText == m.ElementText && PartEnd == m.PartEnd && SubSize == m.SubSize &&
           SubSizeSaved == m.SubSizeSaved && SubSymbol == m.SubSymbol && ProbeKind == m.ProbeKind &&
           OutputProbe == m.OutputProbe && SweepSettings == m.SweepSettings &&
           WaveData == m.WaveData && WaveTrack == m.WaveTrack && VarGen == m.VarGen &&
           VarSourceValue == m.VarSourceValue && VarSourceStart == m.VarSourceStart &&
           VarSourceStep == m.VarSourceStep && CircuitInfo == m.CircuitInfo;
  }
};

// A circuit in memory that differs from every default, so that a partial read shows: a main
// circuit of two rows, subcircuit 1 of one row, settings and wave dots filled in.
cirvo::Model& Start() {
  static cirvo::Model m;
  m.ProgramFolder = CIRVO_DATA_DIR;
  // The generator kinds are read once, as in the program; a fault there is not the reader's.
  cirvo::EnsureGenData(m);
  Require(m.GenDataError.empty());
  m.PartEnd = {0, 2, 3, 3, 3, 3, 3, 3};
  m.Elements[1] = {18, cirvo::kResistor, 1, 0, 0};
  m.Elements[2] = {-19, cirvo::kCapacitor, 0, 0, 0};
  m.Elements[3] = {2, cirvo::kResistor, 0, 0, 0};
  m.ElementText[1] = "1k";
  m.ElementText[2] = "1u";
  m.ElementText[3] = "2k";
  m.SubSize[1] = m.SubSizeSaved[1] = 2;
  for (int w = 0; w < cirvo::kSymbolWords; ++w) m.SubSymbol[1][size_t(w)] = int16_t(w * 91);
  m.ProbeKind[1] = 2;
  m.OutputProbe[1] = 1;
  for (int s = 0; s <= 30; ++s) m.SweepSettings[size_t(s)] = "s" + std::to_string(s);
  for (auto& slot : m.Generators) slot.Setting = {"*", "a", "b", "c", "d"};
  for (auto& track : m.WaveData)
    for (int d = 0; d < cirvo::kWaveDots; ++d) track[size_t(d)] = int16_t(d * 3 - 900);
  m.WaveTrack = 1;
  m.VarGen = 2;
  m.VarSourceValue = 1.5;
  m.VarSourceStart = 0.5;
  m.VarSourceStep = 0.25;
  m.CircuitInfo = "before";
  return m;
}

// What the rest of the program takes for granted about a circuit that was read.
void CheckAccepted(const cirvo::Model& m, const cirvo::CircuitReadResult& result, size_t size) {
  const auto& pe = m.PartEnd;
  Require(pe[0] == 0);
  for (int p = 1; p <= 7; ++p) Require(pe[size_t(p)] >= pe[size_t(p - 1)]);
  Require(pe[7] <= cirvo::kMaxRows);
  for (int k = 1; k <= 6; ++k) {
    Require(m.SubSize[size_t(k)] >= 0 && m.SubSize[size_t(k)] <= 3);
    Require(m.SubSizeSaved[size_t(k)] == m.SubSize[size_t(k)]);
    // A subcircuit is defined exactly when the file gave it a size (and its symbol).
    Require(result.Subcircuit[size_t(k)] == (m.SubSize[size_t(k)] != 0));
  }
  Require(!result.Subcircuit[0]);
  for (int o = 0; o <= 9; ++o)
    Require(m.OutputProbe[size_t(o)] >= 0 && m.OutputProbe[size_t(o)] <= 9);
  Require(m.WaveTrack >= 0 && m.WaveTrack <= 2);
  // Every text came out of the file.
  Require(m.CircuitInfo.size() <= size);
  for (int r = 1; r <= pe[7]; ++r) Require(m.ElementText[size_t(r)].size() <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cirvo::Model& m = Start();
  static const FileTables before(m);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  cirvo::CircuitReadResult result = cirvo::ReadCircuitText(m, bytes, "fuzz.ckt");
  if (result.Code != 0) {
    Require(result.Code == cirvo::kStatusNotCircuitFile || result.Code == cirvo::kStatusReadError);
    if (result.Code == cirvo::kStatusReadError)
      Require(result.Error.rfind("fuzz.ckt, line ", 0) == 0);
    Require(before.Same(m));
    return 0;
  }
  CheckAccepted(m, result, size);
  before.Into(m);
  return 0;
}
