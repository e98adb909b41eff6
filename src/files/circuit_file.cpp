/*
 * Turns a circuit into the text of a .ckt file and back, and resets the model for a new circuit.
 * On loading, CircuitReader parses the fields one after another into a CircuitImage, and the
 * model's circuit tables are replaced only after the last field was accepted, so a refused file
 * leaves the former circuit in place. Files with a version below 20 go through ReadCurrentLayout,
 * the others through ReadOldLayout. CircuitFileText writes the current layout and must keep the
 * field order that ReadCurrentLayout expects. PartEnd ties the tables together: part k + 1 holds
 * the rows of subcircuit k.
 */
#include "files/circuit_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "analysis/netlist.h"
#include "model/notation.h"
#include "model/record.h"
#include "model/status.h"
#include "platform/safe_file_writer.h"
#include "sources/gen_catalogue.h"

namespace cirvo {

namespace {

// The version written by CircuitFileText. It has to stay below kOldLayout, or the reader would
// take new files for old ones.
constexpr int kLayoutVersion = 6;
// A track in the current layout is dots 4 to 484, which makes 481 numbers; reader and writer share
// these limits.
constexpr int kFirstWaveDot = 4;
constexpr int kLastWaveDot = 484;
// Version numbers from 20 upward mark the older layout, so a higher number does not mean a newer
// file.
constexpr int kOldLayout = 20;
// Wave dots 4 .. 600 are all a track can hold.
constexpr int kMaxOldWaveValues = kWaveDots - kFirstWaveDot;
// Nobody draws a circuit file of this size; a larger file is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Everything a load replaces, taken from the model first so that what the file does not hold
// keeps its value, and given back only when the whole file was read.
struct CircuitImage {
  std::array<ElementRow, kMaxRows + 1> Elements;
  std::array<std::string, kMaxRows + 1> ElementText;
  std::array<int16_t, 8> PartEnd, SubSize, SubSizeSaved;
  std::array<std::array<int16_t, kSymbolWords>, 8> SubSymbol;
  std::array<int16_t, 11> ProbeKind;
  std::array<int16_t, 10> OutputProbe;
  std::array<std::string, 31> SweepSettings;
  std::array<std::array<std::string, 5>, 5> Settings;
  std::array<std::array<int16_t, kWaveDots>, 3> WaveData;
  int16_t WaveTrack;
  double VarSourceValue, VarSourceStart, VarSourceStep;
  int16_t VarGen;
  std::string CircuitInfo;

  // Starts as a copy of the model's tables. Of the generators just the Setting texts are taken, as
  // the rest of a generator is not replaced by a load.
  explicit CircuitImage(const Model& m)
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
        VarSourceValue(m.VarSourceValue),
        VarSourceStart(m.VarSourceStart),
        VarSourceStep(m.VarSourceStep),
        VarGen(m.VarGen),
        CircuitInfo(m.CircuitInfo) {
    for (int n = 0; n <= 4; ++n) Settings[n] = m.Generators[n].Setting;
  }

  // Moves the texts out, so the image is spent afterwards and can be handed over once.
  void Into(Model& m) {
    m.Elements = Elements;
    m.ElementText = std::move(ElementText);
    m.PartEnd = PartEnd;
    m.SubSize = SubSize;
    m.SubSizeSaved = SubSizeSaved;
    m.SubSymbol = SubSymbol;
    m.ProbeKind = ProbeKind;
    m.OutputProbe = OutputProbe;
    m.SweepSettings = std::move(SweepSettings);
    for (int n = 0; n <= 4; ++n) m.Generators[n].Setting = std::move(Settings[n]);
    m.WaveData = WaveData;
    m.WaveTrack = WaveTrack;
    m.VarSourceValue = VarSourceValue;
    m.VarSourceStart = VarSourceStart;
    m.VarSourceStep = VarSourceStep;
    m.VarGen = VarGen;
    m.CircuitInfo = std::move(CircuitInfo);
  }
};

// Element kinds of the older layout and what they are now.
int16_t ConvertOldKind(int16_t kind) {
  switch (kind) {
    case 0:
      return kControlledVoltage;
    case 1:
      return kVoltageSource;
    case 6:
      return kDiode;
    case 7:
      return kResistor;
    case 8:
      return kCapacitor;
    case 9:
      return kInductor;
    case 10:
      return kCurrentSource;
    case 11:
      return kControlledCurrent;
    case 16:
      return kLabelLink;
    case 17:
      return kText;
    case 18:
      return kGround;
    case 19:
      return kWire;
    case 20:
      return kContinuation;
    default:
      // The old instance kinds 21 to 26 become 26 to 31, for example 23 becomes 28. A number not
      // listed here passes unchanged.
      if (kind >= 21 && kind <= 26) return static_cast<int16_t>(kind + 5);
      return kind;
  }
}

// Reads one file, once. The small helpers return false on failure, so that calls can be chained
// with && and the first failure ends the reading. In ReadCurrentLayout header1_ is the last row of
// the main circuit; header7_ is the number of rows in the file.
class CircuitReader {
 public:
  CircuitReader(Model& m, const std::string& data, const std::string& name)
      : m_(m), in_(data, name), image_(m) {}

  CircuitReadResult Read() {
    CircuitReadResult result;
    auto magic = in_.Field();
    if (!magic || *magic != "CRV") {
      result.Code = kStatusNotCircuitFile;
      return result;
    }
    // The three header numbers must be read in this order before the version can choose the
    // layout.
    bool ok = Number(version_) && Number(header1_) && Number(header7_) &&
              (version_ < kOldLayout ? ReadCurrentLayout() : ReadOldLayout());
    if (!ok) {
      // A failure that already has its message keeps it; this one is for a failure without a
      // message.
      if (!in_.Failed()) in_.Fail("read error");
      result.Code = kStatusReadError;
      result.Error = in_.Error();
      return result;
    }
    image_.Into(m_);
    result.Subcircuit = subcircuitRead_;
    return result;
  }

 private:
  bool Number(int16_t& out) { return in_.ReadInt16(out); }
  bool Text(std::string& out) { return in_.ReadText(out); }
  bool Skip() {
    int16_t ignored = 0;
    return Number(ignored);
  }
  bool Refuse(const std::string& what) {
    in_.Fail(what);
    return false;
  }

  // The kind of a generator name (made its upper-case first five letters).
  bool GenKind(std::string& name, int& kind) {
    kind = FileLayoutKindOf(m_, name);
    return true;
  }

  // The count becomes the upper index into tables that end at kMaxRows, so it has to be checked
  // before ReadRows.
  bool RowCount(int16_t count) {
    if (count < 0 || count > kMaxRows)
      return Refuse("the file gives " + std::to_string(count) + " rows (at most " +
                    std::to_string(kMaxRows) + ")");
    return true;
  }

  bool ReadRows(bool oldLayout) {
    // Rows above header7_ keep the former circuit's contents; no accepted part end reaches them.
    for (int r = 1; r <= header7_; ++r) {
      ElementRow& e = image_.Elements[r];
      int16_t loc = 0, kind = 0, label = 0;
      if (!Number(loc) || !Number(kind) || !Number(label) || !Text(image_.ElementText[r]))
        return false;
      if (oldLayout) {
        // Negative locations of the older layout lie one further from zero: -5 becomes -4.
        if (loc < 0) ++loc;
        kind = ConvertOldKind(kind);
      }
      // The file holds no node numbers, so they start at 0.
      e = ElementRow{loc, kind, label, 0, 0};
    }
    return true;
  }

  bool ReadWaveTrack(int track) {
    for (int d = kFirstWaveDot; d <= kLastWaveDot; ++d)
      if (!Number(image_.WaveData[track][d])) return false;
    return true;
  }

  bool ReadSymbol(int k, int words) {
    for (int j = 0; j < words; ++j)
      if (!Number(image_.SubSymbol[k][j])) return false;
    // Fills the words a shorter picture does not have. 32767 has all 15 bits set, and a set bit
    // means nothing is drawn there.
    for (int j = words; j < kSymbolWords; ++j) image_.SubSymbol[k][j] = 32767;
    return true;
  }

  bool ReadCurrentLayout() {
    // Reads over the two numbers that CircuitFileText writes as 16.
    if (!Skip() || !Skip() || !Text(image_.CircuitInfo)) return false;
    if (!RowCount(header7_)) return false;
    if (header1_ < 0 || header1_ > header7_)
      return Refuse("the main circuit ends at row " + std::to_string(header1_) + " of " +
                    std::to_string(header7_));
    if (!ReadRows(false)) return false;
    for (int p = 1; p <= 9; ++p)
      if (!Number(image_.ProbeKind[p])) return false;
    for (int s = 0; s <= 30; ++s)
      if (!Text(image_.SweepSettings[s])) return false;
    for (int n = 1; n <= 4; ++n) {
      auto& setting = image_.Settings[n];
      for (int i = 0; i <= 4; ++i)
        if (!Text(setting[i])) return false;
      int kind = 0;
      if (!GenKind(setting[0], kind)) return false;
      const GeneratorKind* genKind = FindGeneratorKind(kind);
      // For an unknown kind nothing follows the five texts, so the next generator comes directly.
      if (!genKind) continue;
      // A variable level takes its start from item 1 and its step from item 2, and begins at the
      // start value.
      if (genKind->Ties().VariableLevel) {
        image_.VarSourceStart = ParseValue(setting[1]);
        image_.VarSourceStep = ParseValue(setting[2]);
        image_.VarSourceValue = image_.VarSourceStart;
        image_.VarGen = -1;
      } else if (const int track = genKind->WaveTrack(); track != 0) {
        if (!ReadWaveTrack(track)) return false;
      }
    }
    auto& pe = image_.PartEnd;
    pe[0] = 0;
    // All subcircuits begin empty, ending where the main circuit ends; the loop below then moves
    // the ends of those the file describes.
    for (int p = 1; p <= 7; ++p) pe[p] = header1_;
    if (version_ < 4) {
      for (int k = 1; k <= 6; ++k) image_.SubSize[k] = image_.SubSizeSaved[k] = 0;
      return true;
    }
    for (int k = 1; k <= 6; ++k) {
      image_.SubSizeSaved[k] = 0;
      int16_t size = 0, end = 0;
      if (!Number(size) || !Number(end)) return false;
      // Versions 4 and 5 knew only 4-pin subcircuits: any non-zero number there is one.
      const bool fourPinsOnly = version_ == 4 || version_ == 5;
      if (!fourPinsOnly && (size < 0 || size > 3))
        return Refuse("subcircuit " + std::to_string(k) + " has size " + std::to_string(size));
      if (end > header7_)
        return Refuse("subcircuit " + std::to_string(k) + " ends at row " + std::to_string(end) +
                      " beyond the " + std::to_string(header7_) + " rows of the file");
      // An unused subcircuit may carry an end before its start. It is raised to the start, so that
      // the ends never fall: with pe[k] = 12 an end of 0 becomes 12. For a subcircuit in use this
      // is an error.
      if (end < pe[k]) {
        if (size != 0)
          return Refuse("subcircuit " + std::to_string(k) + " ends at row " + std::to_string(end) +
                        " before it starts");
        end = pe[k];
      }
      // Subcircuit k takes the rows pe[k] + 1 to pe[k + 1]: with ends 12 and 20 these are rows 13
      // to 20.
      pe[k + 1] = end;
      image_.SubSize[k] = size;
      if (size == 0) continue;
      // Size 2 stands for 4 pins, whatever non-zero number the file gave.
      if (fourPinsOnly) image_.SubSize[k] = 2;
      if (!ReadSymbol(k, version_ == 4 ? 70 : kSymbolWords)) return false;
      image_.SubSizeSaved[k] = image_.SubSize[k];
      // Tells LoadCircuit which subcircuits need a new picture and new numbering.
      subcircuitRead_[k] = true;
    }
    return true;
  }

  bool ReadOldLayout() {
    // Version 20 itself has no info text; reading one would shift the fields after it.
    if (version_ > kOldLayout) {
      if (!Text(image_.CircuitInfo)) return false;
    } else {
      image_.CircuitInfo.clear();
    }
    if (!RowCount(header7_)) return false;
    if (!ReadRows(true)) return false;

    int outputs = 0;
    image_.OutputProbe.fill(0);
    for (int p = 1; p <= 9; ++p) {
      if (!Number(image_.ProbeKind[p])) return false;
      // Lists the measured probes in rising order, from index 1. At most nine are found, which
      // fits the ten places.
      if (IsMeasuredProbeKind(image_.ProbeKind[p]))
        image_.OutputProbe[++outputs] = static_cast<int16_t>(p);
    }

    auto& ss = image_.SweepSettings;
    std::string channels;
    // The old file's order of the fifteen texts, each pointing to its present slot. The second
    // text holds the channel settings together and is split below.
    std::string* order[15] = {&ss[7],  &channels, &ss[8],  &ss[9],  &ss[0],
                              &ss[10], &ss[11],   &ss[13], &ss[15], &ss[16],
                              &ss[12], &ss[17],   &ss[18], &ss[14], &ss[19]};
    for (std::string* slot : order)
      if (!Text(*slot)) return false;
    ss[20] = "0";
    // The channel settings of the probes in output order, separated by carriage returns. Only
    // probes 1..6 have a scope channel; slots 7..9 hold other settings.
    int piece = 0;
    size_t start = 0;
    while (start <= channels.size()) {
      size_t cr = channels.find('\r', start);
      if (cr == std::string::npos) cr = channels.size();
      std::string text = channels.substr(start, cr - start);
      // Empty pieces are not counted. With probes 2 and 5 measured, "a\rb" puts "a" in slot 2 and
      // "b" in slot 5; pieces beyond the measured probes are dropped.
      if (!text.empty() && ++piece <= outputs) {
        int probe = image_.OutputProbe[piece];
        if (probe >= 1 && probe <= 6) ss[probe] = text;
      }
      start = cr + 1;
    }

    int sources = 0;
    for (int r = 1; r <= header7_; ++r) {
      int16_t kind = image_.Elements[r].Kind;
      if (kind != kVoltageSource && kind != kCurrentSource) continue;
      // The generator data follow in the row order of the sources, one block for each, and there
      // are four slots to take them.
      if (++sources > 4) return Refuse("more than four sources");
      auto& setting = image_.Settings[sources];
      setting[0] = UpperFirst(image_.ElementText[r], 5);
      int16_t count = 0;
      if (!Number(count)) return false;
      // The sign is a flag: -3 means three items followed by wave data. The int also holds the
      // negation of -32768, which is then refused as too many.
      int items = count < 0 ? -count : count;
      if (items > 4)
        return Refuse("source " + setting[0] + " has " + std::to_string(items) +
                      " generator items (at most 4)");
      for (int i = 1; i <= items; ++i)
        if (!Text(setting[i])) return false;
      // Names containing ST had their four items in reverse order, so 1 changes with 4 and 2 with
      // 3.
      if (setting[0].find("ST") != std::string::npos) {
        std::swap(setting[1], setting[4]);
        std::swap(setting[2], setting[3]);
      }
      if (count < 0) {
        int16_t last = 0;
        if (!Number(last)) return false;
        // last is the index of the last value, so last + 1 values follow and -1 means none. With
        // 480 the dots 4 to 484 are filled; the limit keeps the last dot inside the track.
        if (last < -1 || last + 1 > kMaxOldWaveValues)
          return Refuse("wave data of " + std::to_string(last + 1) + " values (at most " +
                        std::to_string(kMaxOldWaveValues) + ")");
        int track = setting[0].find("WA") != std::string::npos ? 1 : 2;
        image_.WaveTrack = static_cast<int16_t>(track);
        for (int d = kFirstWaveDot; d <= kFirstWaveDot + last; ++d)
          if (!Number(image_.WaveData[track][d])) return false;
      }
    }

    auto& pe = image_.PartEnd;
    pe[0] = 0;
    // Before version 23 there are no subcircuits: the main circuit takes all rows and the parts
    // after it are empty.
    for (int p = 1; p <= 7; ++p) pe[p] = header7_;
    if (version_ < 23) {
      for (int k = 1; k <= 6; ++k) image_.SubSize[k] = image_.SubSizeSaved[k] = 0;
      return true;
    }
    // The fourteen numbers go to f / 2: the first to pe[0], then two each to pe[1] up to pe[6],
    // the second of a pair replacing the first, and the last to pe[7].
    for (int f = 1; f <= 14; ++f)
      if (!Number(pe[f / 2])) return false;
    if (pe[0] != 0) return Refuse("the main circuit starts after row " + std::to_string(pe[0]));
    // Rising ends from 0 to at most header7_ keep the row loop below inside the rows just read.
    for (int p = 1; p <= 7; ++p)
      if (pe[p] < pe[p - 1])
        return Refuse("part " + std::to_string(p) + " ends at row " + std::to_string(pe[p]) +
                      " before row " + std::to_string(pe[p - 1]));
    if (pe[7] > header7_)
      return Refuse("the parts end at row " + std::to_string(pe[7]) + " beyond the " +
                    std::to_string(header7_) + " rows of the file");
    // Rows of subcircuits move one step towards zero whatever their sign. A negative location was
    // already moved once in ReadRows, so -7 in the file ends as -5, while 7 becomes 6.
    for (int r = pe[1] + 1; r <= pe[7]; ++r) {
      int16_t& loc = image_.Elements[r].Loc;
      if (loc > 0)
        --loc;
      else if (loc < 0)
        ++loc;
    }
    if (!Skip()) return false;
    for (int k = 1; k <= 6; ++k) {
      int16_t defined = 0;
      if (!Number(defined)) return false;
      if (defined == 0) {
        image_.SubSize[k] = image_.SubSizeSaved[k] = 0;
        continue;
      }
      image_.SubSize[k] = image_.SubSizeSaved[k] = 2;
      if (!Skip() || !Skip()) return false;
      for (int j = 0; j < 120; ++j) {
        int16_t o = 0;
        if (!Number(o)) return false;
        // Older files store drawn pixels as 1.
        image_.SubSymbol[k][j] = static_cast<int16_t>(~o & 32767);
      }
      for (int j = 120; j < kSymbolWords; ++j) image_.SubSymbol[k][j] = 32767;
      subcircuitRead_[k] = true;
    }
    return true;
  }

  Model& m_;
  RecordReader in_;
  CircuitImage image_;
  int16_t version_ = 0, header1_ = 0, header7_ = 0;
  std::array<bool, 7> subcircuitRead_{};
};

void StorePath(Model& m, const FileServices& services) {
  // Each service is optional, and the view is told of a new list only when there is a list.
  if (services.Recent) {
    services.Recent->AddRecent(m.CircuitPath);
    if (services.View) services.View->RecentFilesChanged();
  }
  if (services.Settings)
    services.Settings->SaveSetting(kSettingsApp, kSettingsSection, kCircuitPathKey, m.CircuitPath);
}

void ReadError(Model& m, const std::string& message) {
  // Timer1Timer shows StatusMessage as it stands for this code, so the message has to be stored
  // here.
  m.StatusMessage = message;
  SetStatus(m, kStatusReadError);
}

// The whole file as text; false with a message naming the file when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& data, std::string& error) {
  return ReadRegularFile(path, data, error, kMaxFileBytes, "file too large for a circuit");
}

}  // namespace

void NewCircuit(Model& m, FileMenuView* view) {
  // With all ends at 0 no element row is in use, so the rows themselves need no clearing.
  m.PartEnd.fill(0);
  m.SubSize.fill(0);
  m.CurrentSub = 0;
  m.SelectedRow = 0;
  if (view) view->ResetSelection();
  m.VariableElement = 0;
  for (int p = 1; p <= 9; ++p) m.ProbeKind[p] = kProbeFree;
  m.CircuitPath = CircuitFolder(m) + "/Untitled.ckt";
  // Takes the new path, so it must follow the assignment above.
  for (auto& name : m.WaveFiles) name = m.CircuitPath;
  m.Unsaved = false;
  m.CircuitInfo.clear();
  if (view) view->RedrawCircuit();
}

// Reader and writer both take the kind from here, so they agree on whether wave data follow a
// generator's texts. The name passed in may be rewritten.
int FileLayoutKindOf(Model& m, std::string& name) {
  // Reads the data file at the first use and puts the name in its stored form. A fault of the
  // file stays in GenDataError for the windows that use generators to report.
  GenKindOf(m, name);
  return MatchGenKind(m, name, true);
}

bool CircuitFileText(Model& m, std::string& text, std::string& error) {
  const auto& pe = m.PartEnd;
  // Refuses ends that fall or leave the table before anything is written, since the loops below
  // index by them.
  for (int p = 1; p <= 7; ++p) {
    if (pe[p] < pe[p - 1] || pe[p] > kMaxRows || pe[0] != 0) {
      error = "the circuit tables are damaged (part ends)";
      return false;
    }
  }
  RecordWriter w;
  w.Text("CRV").Number(kLayoutVersion).Number(pe[1]).Number(pe[7]).Number(16).Number(16);
  w.Text(m.CircuitInfo).EndLine();
  for (int r = 1; r <= pe[7]; ++r) {
    const ElementRow& e = m.Elements[r];
    w.Number(e.Loc).Number(e.Kind).Number(e.Label).Text(m.ElementText[r]).EndLine();
  }
  for (int p = 1; p <= 9; ++p) w.NumberLine(m.ProbeKind[p]);
  for (int s = 0; s <= 30; ++s) w.TextLine(m.SweepSettings[s]);
  for (int n = 1; n <= 4; ++n) {
    const auto& setting = m.Generators[n].Setting;
    for (int i = 0; i <= 4; ++i) w.TextLine(setting[i]);
    // A copy, because FileLayoutKindOf rewrites the name and saving should not change the model's
    // setting.
    std::string name = setting[0];
    const GeneratorKind* kind = FindGeneratorKind(FileLayoutKindOf(m, name));
    const int track = kind ? kind->WaveTrack() : 0;
    if (track != 0)
      for (int d = kFirstWaveDot; d <= kLastWaveDot; ++d) w.NumberLine(m.WaveData[track][d]);
  }
  for (int k = 1; k <= 6; ++k) {
    // The size and end are written for an unused subcircuit too, as the reader expects six such
    // lines.
    w.Number(m.SubSize[k]).Number(pe[k + 1]).EndLine();
    if (m.SubSize[k] != 0)
      for (int j = 0; j < kSymbolWords; ++j) w.NumberLine(m.SubSymbol[k][j]);
  }
  text = w.Data();
  return true;
}

// The whole text is built before the file is touched, so damaged tables do not reach the disk. Any
// failure leaves the circuit marked as unsaved; the mark is cleared only after the write
// succeeded.
void SaveCircuit(Model& m, const FileServices& services) {
  auto fail = [&](const std::string& why) {
    SetStatus(m, kStatusCouldNotSave, why);
    m.Unsaved = true;
  };
  std::string text, error;
  if (!CircuitFileText(m, text, error)) return fail(error);

  if (m.CircuitPath.empty()) return fail("no file name");
  if (!WriteFileSafely(m.CircuitPath, text, error)) return fail(error);
  StorePath(m, services);
  m.Unsaved = false;
}

CircuitReadResult ReadCircuitText(Model& m, const std::string& data,
                                  const std::string& sourceName) {
  // A text this short cannot hold the mark and the fields that follow, so it is refused as no
  // circuit file.
  if (data.size() <= 9) {
    CircuitReadResult result;
    result.Code = kStatusNotCircuitFile;
    return result;
  }
  CircuitReader reader(m, data, sourceName);
  return reader.Read();
}

bool LoadCircuit(Model& m, const FileServices& services) {
  FileMenuView* view = services.View;
  if (view) view->CloseSweepWindows();
  std::string data, error;
  // When services.Text is given, it is used in place of the file, and CircuitPath then serves as
  // the name for messages.
  if (!services.Text && !ReadWholeFile(m.CircuitPath, data, error)) {
    ReadError(m, error);
    return false;
  }
  CircuitReadResult result =
      ReadCircuitText(m, services.Text ? *services.Text : data, m.CircuitPath);
  if (result.Code == kStatusNotCircuitFile) {
    SetStatus(m, kStatusNotCircuitFile);
    return false;
  }
  if (result.Code != 0) {
    ReadError(m, result.Error);
    return false;
  }

  // Reached after a complete read only; a refused file has returned above with the selection and
  // current subcircuit unchanged.
  m.CurrentSub = 0;
  m.SelectedRow = 0;  // rows of the former circuit are gone
  for (int k = 1; k <= 6; ++k) {
    if (!result.Subcircuit[k]) continue;
    if (view) view->RefreshInstancePicture(k);
    ReNumber(m, k);
  }
  if (view) view->HideSmall();
  StorePath(m, services);
  m.Unsaved = false;
  m.VariableElement = 0;
  ReNumber(m, 0);
  // The info window needs a text of at least three characters and a main window that has been
  // painted.
  if (m.CircuitInfo.size() >= 3 && view && services.WindowPainted) view->ShowCircuitInfo();
  return true;
}

}  // namespace cirvo
