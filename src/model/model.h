// The shared circuit tables. One Model is owned by the application and passed by reference;
// every table keeps its documented bounds and is indexed from 1 (index 0 unused unless noted).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cirvo {

constexpr int kMaxRows = 200;                             // element rows 1..200
constexpr int kMaxNetRows = 90;                           // netlist rows 1..90
constexpr int kMaxOutputs = 24;                           // output rows appended after the netlist
constexpr int kNetRowsTotal = kMaxNetRows + kMaxOutputs;  // netlist plus output rows
constexpr int kMaxStates = 25;
constexpr int kMaxInputs = 4;
constexpr int kMaxSwitches = 18;
constexpr int kMatRows = 50;       // ABCD rows 0..49
constexpr int kMatCols = 30;       // ABCD columns 0..29
constexpr int kLoopDim = 49;       // LoopMatrix link 1..48 by tree 1..48
constexpr int kWaveDots = 601;     // WaveData dots 0..600
constexpr int kSymbolWords = 123;  // SubSymbol words 0..122
constexpr int kCacheSlots = 6;
constexpr int kGenKindsRead = 20;  // generator kinds 1..20 of the data file (GenKindName)

// Element kinds (column Kind of Elements).
enum ElementKind : int16_t {
  kWire = 1,
  kResistor = 2,
  kCapacitor = 3,
  kInductor = 4,
  kDiode = 5,
  kVoltageSource = 6,
  kCurrentSource = 7,
  kControlledVoltage = 8,
  kControlledCurrent = 9,
  kGround = 10,
  kLabelLink = 11,
  kText = 12,
  kContinuation = 24,
  kFirstInstance = 26,  // instance of subcircuit k has kind 25 + k
  kLastInstance = 31,
};

// What a probe label carries (column ProbeKind, labels 0..10). A file may hold any number there;
// the analysis measures every label of kind 2 or more, a voltage at kind 2 and a current above.
enum ProbeKindCode : int16_t {
  kProbeFree = 0,
  kProbeVoltage = 2,
  kProbeCurrent = 3,
};

// A probe kind the analysis measures (gives an output of its own).
constexpr bool IsMeasuredProbeKind(int kind) {
  return kind >= kProbeVoltage;
}

struct ElementRow {
  int16_t Loc = 0;
  int16_t Kind = 0;
  int16_t Label = 0;
  int16_t Node1 = 0;
  int16_t Node2 = 0;
};

struct GeneratorSlot {
  std::string SourceName;              // upper-case first five letters of the n-th source
  int16_t SourceGenKind = 0;           // generator kind driving source n, 0 = none
  std::array<std::string, 5> Setting;  // 0 = generator name, 1..4 = the kind's items
  int16_t GenOfSource = 0;             // slot 1..4 whose name equals SourceName
  int16_t DriverOutput = 0;            // output number of the driving probe, 0 = none
  int16_t Fresh = 0;                   // -1 right after the slot was given to a new name
};

// Netlist kinds (column Ty of NetList). The tree choice turns a link kind into its tree kind;
// the rows are then grouped in this order (GroupEnd[ty + 1] is the last row of kind ty).
enum NetKind : int16_t {
  kNetControlledVoltage = 0,
  kNetVoltageSource = 1,
  kNetTreeCapacitor = 2,  // a state: its voltage
  kNetTreeInductor = 3,
  kNetTreeResistor = 4,
  kNetTreeDiode = 5,
  kNetDiode = 6,
  kNetResistor = 7,
  kNetCapacitor = 8,
  kNetInductor = 9,  // a state: its current
  kNetCurrentSource = 10,
  kNetControlledCurrent = 11,
  kNetLastKind = 11,
};

struct NetRow {
  int16_t Inst = 0;  // 0 = main circuit, k = copied from the k-th subcircuit instance
  int16_t Ty = 0;    // NetKind
  int16_t Lbl = 0;
  int16_t Node1 = 0;
  int16_t Node2 = 0;
  std::string Value;
};

// Switch types (column T of SwitchTable), from the option letters of a diode.
enum SwitchType : int16_t {
  kSwitchPulsedP = 1,  // "P": on while its driver is positive
  kSwitchPulsedN = 2,  // "N": on while its driver is negative
  kSwitchGated = 3,    // "G"
  kSwitchManual = 4,   // "M"
  kSwitchPlainDiode = 5,
  kSwitchBreakdown = 6,  // "B"; also a capacitor or inductor with "S"
  kSwitchPhaseT = 7,
  kSwitchPhaseD = 8,
  kSwitchPhaseQ = 9,
  kSwitchTimer = 10,  // "ST"
};

struct SwitchEntry {
  int16_t N = 0;     // netlist row of the diode or switched element
  int16_t T = 0;     // SwitchType
  int16_t Dr = 0;    // driver (option number, later an ABCD output row)
  int16_t Pu = 0;    // second option number
  int32_t Dio = 0;   // bit set of coupled diodes
  double Zoff = 0;   // value in the off state
  double Ratio = 0;  // off/on ratio
  double Aux = 0;    // type B: option number / Zoff; switched C or L: the number after "S"
  double Sat1 = 0;   // the number after the second comma of the option text
};

struct Model {
  // --- drawing ---
  std::array<ElementRow, kMaxRows + 1> Elements{};
  std::array<std::string, kMaxRows + 1> ElementText{};
  std::array<int16_t, 8> PartEnd{};  // rows of part p: PartEnd[p]+1 .. PartEnd[p+1]
  std::array<int16_t, 8> SubSize{};  // 0 undefined, 1/2/3 = 2/4/6 pins
  std::array<int16_t, 8> SubSizeSaved{};
  std::array<std::array<int16_t, kSymbolWords>, 8> SubSymbol{};
  int16_t CurrentSub = 0;
  int16_t SubEditMode = 0;
  int16_t SelectedRow = 0;  // the editor's current element (0 = none)

  // --- probes ---
  std::array<int16_t, 11> ProbeKind{};     // ProbeKindCode per label
  std::array<int16_t, 11> ProbeOutput{};   // output number per probe label
  std::array<int16_t, 10> OutputProbe{};   // probe label per output 1..9
  std::array<uint32_t, 10> TraceColour{};  // 0x00BBGGRR per probe number

  // --- generators ---
  std::array<GeneratorSlot, 5> Generators{};
  std::array<std::string, kGenKindsRead + 1>
      GenKindName{};         // match texts; "%" where nothing was read
  bool GenDataRead = false;  // the data file was tried in this run
  std::string GenDataError;  // why it could not be read ("" when fine)
  std::array<std::array<int16_t, kWaveDots>, 3> WaveData{};
  int16_t WaveTrack = 1;
  std::array<std::string, 3> WaveFiles{};
  std::string WaveDir;
  double VarSourceValue = 0, VarSourceStart = 0, VarSourceStep = 0;
  int16_t VarGen = 0;
  int16_t VariableElement = 0;
  double VarElementValue = 0;
  int16_t EditKind = 0;
  std::string EditGenName;
  int16_t EditGen = 0;

  // --- settings, files, preferences ---
  std::array<std::string, 31> SweepSettings{};
  std::string CircuitPath;
  std::string CircuitInfo;
  std::array<int16_t, 21> Prefs{};
  std::string ProgramFolder;  // the folder the program was started from

  // --- flags and status ---
  bool NeedsAnalysis = false;
  bool Unsaved = false;
  int16_t AnalysisMode = 0;  // 1 time, 2 frequency
  bool NewAnalysis = false;
  int16_t StatusCode = 0;
  std::string StatusDetail;
  std::string StatusMessage;  // message of the code last shown; the file reader's text for 34
  // The main-circuit element row an analysis refusal is about (0 when unknown), so the editor
  // can point at it; the analysis chain clears it when it starts.
  int16_t StatusElement = 0;

  // --- library exchange ---
  int16_t LibSub = 0;
  std::string LibEntryName;
  int16_t LibInsertedRow = 0;

  int16_t TwipsPerPixel = 15;

  // --- netlist ---
  std::array<NetRow, kNetRowsTotal + 1> NetList{};
  int16_t NetCount = 0;

  // --- state equations ---
  std::array<int16_t, 13> GroupEnd{};
  int16_t TreeCount = 0;
  int16_t NetTotal = 0;
  int16_t StateCount = 0;
  int16_t InputCount = 0;
  int16_t ProbeCount = 0;
  int16_t OutputCount = 0;
  int16_t SwitchCount = 0;
  int16_t StateVCount = 0;
  std::array<float, kNetRowsTotal + 1> ElemValue{};
  std::array<int16_t, kNetRowsTotal + 1> RowRef{};
  std::array<double, kMaxStates + 1> StateInit{};
  std::array<double, kMaxStates + 1> StateLimit{};
  bool HasLimit = false;
  std::array<int16_t, kMaxInputs + 1> SourceRow{};
  std::array<SwitchEntry, kMaxSwitches + 1> SwitchTable{};
  double TimeScale = 1;
  std::array<std::array<int16_t, kLoopDim>, kLoopDim> LoopMatrix{};

  // --- switch configuration (written by the analysis, used by the time sweep) ---
  int32_t SwitchState = 0;
  int16_t CacheSlot = 0;
  std::array<int32_t, kCacheSlots> CacheKey{};
  std::array<int16_t, kCacheSlots> CacheAge{};
  int32_t PulsedBits = 0;
  int32_t ManualSwitch = 0;
  int16_t TimedSwitches = 0;
  float PhaseSetting = 0;
  bool HasQ = false;
  bool HasTimerSwitch = false;
  int16_t Recompute = 0;

  // --- state-space matrices ---
  std::array<std::array<double, kMatCols>, kMatRows> ABCD{};
  std::array<std::array<double, kMatCols>, kMatRows> WorkMat{};
  int16_t MatRows = 0;
  int16_t MatCols = 0;
};

// The kind of probe label p (ProbeKindCode); kProbeFree for a number outside the labels.
inline int ProbeKindOf(const Model& m, int probe) {
  return probe >= 0 && probe < int(m.ProbeKind.size()) ? m.ProbeKind[size_t(probe)]
                                                       : int(kProbeFree);
}
// Label p carries a probe the analysis measures.
inline bool IsMeasuredProbe(const Model& m, int probe) {
  return IsMeasuredProbeKind(ProbeKindOf(m, probe));
}
// Label p carries a voltage probe; every other measured probe counts as a current probe.
inline bool IsVoltageProbe(const Model& m, int probe) {
  return ProbeKindOf(m, probe) == kProbeVoltage;
}
// Label p carries a current probe as the editor makes one (kind 3 exactly).
inline bool IsCurrentProbe(const Model& m, int probe) {
  return ProbeKindOf(m, probe) == kProbeCurrent;
}

// Table operations shared by the editor, the file readers and the analysis.
int InsertElement(Model& m, int part, int loc, int kind, int label, const std::string& text);
int FreeLocator(const Model& m, int start);
int OwnerKind(const Model& m, int row);
// Removes `count` rows starting at `row` from whichever part holds them; later rows move up.
void RemoveRows(Model& m, int row, int count = 1);
// The part (0..6) that row belongs to.
int PartOfRow(const Model& m, int row);

}  // namespace cirvo
