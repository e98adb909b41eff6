/*
 * Reads the generator data file and answers lookups from it: match texts go into the model, dialog
 * texts and defaults into a catalogue. Sources are tied to generators by name, cut to five
 * upper-case letters; the match texts give the kind, and a slot belongs to the source whose name
 * equals its setting 0. GenKindOf loads the data on first use, so the driver lookup and the report
 * need no load beforehand.
 */
#include "sources/gen_catalogue.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "model/notation.h"
#include "model/record.h"
#include "model/status.h"
#include "platform/print_column.h"
#include "platform/safe_file_writer.h"

namespace cirvo {

namespace {

const std::string kEmpty;
const char kDataFileName[] = "Gendata.txt";
const char kNotRead[] = "%";

// The non-empty lines of a multi-line setting: pieces ended by CR LF, or by a line feed or
// carriage return alone.
std::vector<std::string> ListLines(const std::string& list) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < list.size()) {
    size_t cr = list.find_first_of("\r\n", start);
    size_t end = cr == std::string::npos ? list.size() : cr;
    if (end > start) lines.push_back(list.substr(start, end - start));
    if (cr == std::string::npos) break;
    start = cr + 1;
    if (list[cr] == '\r' && start < list.size() && list[start] == '\n') ++start;
  }
  return lines;
}

int ProbeOf(const std::string& setting) {
  return RoundToInt16(LeadingNumber(setting));
}

}  // namespace

// Row 0 is never filled, so kind 0 (none found) yields empty texts just as an index out of range
// does. The reference points into the catalogue and must not be kept across a reload.
const std::string& GenCatalogue::GenText(int k, int i) const {
  if (k < 0 || k > kGenKindsRead || i < 0 || i > 9) return kEmpty;
  return Texts[k][i];
}

const std::string& GenCatalogue::GenDefault(int k, int a) const {
  if (k < 0 || k > kGenKindsRead || a < 1 || a > 4) return kEmpty;
  return Defaults[k][a];
}

std::string GenDataPath(const Model& m) {
  if (m.ProgramFolder.empty()) return kDataFileName;
  std::string folder = m.ProgramFolder;
  // Drops one trailing slash so the join below does not double it; the root folder "/" becomes
  // empty and gives "/Gendata.txt".
  if (folder.back() == '/') folder.pop_back();
  return folder + "/" + kDataFileName;
}

bool LoadGenCatalogue(Model& m, GenCatalogue& cat) {
  cat = GenCatalogue();
  for (auto& name : m.GenKindName) name = kNotRead;
  // Set before the read, so a failed attempt counts too and EnsureGenData does not try again.
  m.GenDataRead = true;
  m.GenDataError.clear();

  const std::string path = GenDataPath(m);
  // A regular file only: a FIFO in its place would hang the start.
  std::string data, error;
  if (!ReadRegularFile(path, data, error)) {
    // A missing file is told from other faults by the exact wording of the error, so this text
    // must stay in step with ReadRegularFile.
    if (error != path + ": file not found") {
      m.GenDataError = "Generator data file " + error + ": no generator is known";
    } else {
      std::string folder =
          m.ProgramFolder.empty() ? std::string("the working folder") : m.ProgramFolder;
      m.GenDataError = std::string("Generator data file ") + kDataFileName + " not found in " +
                       folder + ": no generator is known";
    }
    return false;
  }

  RecordReader reader(data, path);
  // Each kind is read into locals and copied only when complete, so a fault leaves no half-filled
  // row. Ending early between kinds is no fault: a file that stops after kind 12 gives KindCount
  // 12 and no error.
  for (int k = 1; k <= kGenKindsRead; ++k) {
    if (reader.AtEnd()) break;
    long number = 0;
    std::string match;
    std::array<std::string, 10> texts;
    std::array<std::string, 5> defaults;
    if (reader.ReadNumber(number, 1, kGenKindsRead) && number != k)
      reader.Fail("kind " + std::to_string(k) + " expected, found " + std::to_string(number));
    reader.ReadText(match);
    for (auto& t : texts) reader.ReadText(t);
    for (int a = 1; a <= 4; ++a) reader.ReadText(defaults[a]);
    if (reader.Failed()) break;  // the incomplete kind is not used
    m.GenKindName[k] = match;
    cat.Texts[k] = texts;
    cat.Defaults[k] = defaults;
    cat.KindCount = k;
  }
  if (reader.Failed()) {
    m.GenDataError = "Generator data file " + reader.Error();
  } else if (cat.KindCount == 0) {
    m.GenDataError = "Generator data file " + path + " holds no generator kinds";
  }
  return m.GenDataError.empty();
}

void EnsureGenData(Model& m) {
  if (m.GenDataRead || !m.GenKindName[1].empty()) return;
  // Only the match texts stored in the model are wanted here; the dialog loads its own catalogue.
  GenCatalogue unused;
  LoadGenCatalogue(m, unused);
}

bool ReportGenDataError(Model& m) {
  if (m.GenDataError.empty()) return false;
  SetStatus(m, kStatusReadError);
  m.StatusMessage = m.GenDataError;
  m.GenDataError.clear();
  return true;
}

int MatchGenKind(const Model& m, const std::string& name, bool shippedWhereUnread) {
  // Counting down lets the higher kind win when several match texts occur in the name. The search
  // is case-sensitive, so a match text with lower-case letters is not found in the upper-case
  // names GenKindOf passes.
  for (int k = kGenKindsMatched; k >= 1; --k) {
    const std::string& read = m.GenKindName[size_t(k)];
    std::string_view match = read;
    if (read == kNotRead) {
      const GeneratorKind* kind = shippedWhereUnread ? FindGeneratorKind(k) : nullptr;
      match = kind ? kind->ShippedName() : "";
    }
    // An empty text would match every name.
    if (!match.empty() && name.find(match) != std::string::npos) return k;
  }
  return kGenNone;
}

int GenKindOf(Model& m, std::string& name) {
  EnsureGenData(m);
  name = UpperFirst(name, 5);
  return MatchGenKind(m, name, false);
}

int WhichGenerator(Model& m, int row) {
  const std::string& name = m.EditGenName;
  if (name.size() <= 1) return 0;
  for (int s = 4; s >= 1; --s)
    if (m.Generators[s].Setting[0] == name) return s;

  // Gathers the names of the other sources; the row being edited is left out, since its name is
  // the one seeking a slot. SourceName is filled from entry 1 up in row order, not by the slot
  // each source holds. Four others mean that no slot can be left.
  int collected = 0;
  const int last = std::min<int>(m.PartEnd[7], kMaxRows);
  for (int r = 1; r <= last && collected < 4; ++r) {
    int kind = m.Elements[r].Kind;
    if ((kind == kVoltageSource || kind == kCurrentSource) && r != row)
      m.Generators[++collected].SourceName = UpperFirst(m.ElementText[r], 5);
  }
  if (collected == 4) {
    SetStatus(m, kStatusNoSource);
    return 0;
  }
  for (int s = 4; s >= 1; --s) {
    // A slot is free when its setting 0 names none of the other sources, so slots of deleted or
    // renamed sources are reused. If the others hold slots 4 and 2, the downward search gives slot
    // 3.
    bool used = false;
    for (int c = 1; c <= collected; ++c)
      if (m.Generators[s].Setting[0] == m.Generators[c].SourceName) used = true;
    if (!used) {
      m.Generators[s].Setting[0] = name;
      // Settings 1..4 still hold the previous owner's values at this point; the nonzero mark makes
      // the dialog's next paint replace them with defaults.
      m.Generators[s].Fresh = -1;
      return s;
    }
  }
  return 0;
}

std::string GenReport::TrackName(int track) const {
  const std::string& name = M.WaveFiles[size_t(track)];
  // A new circuit gives every track its own "Untitled.ckt" path; a track still named so was
  // read with the circuit (or drawn in it) and is kept in the circuit's file.
  static const std::string kPlaceholder = "Untitled.ckt";
  // Compares only the end of the path, case-sensitively, so the placeholder is recognised in any
  // folder.
  const auto untitled = [](const std::string& path) {
    return path.size() >= kPlaceholder.size() &&
           path.compare(path.size() - kPlaceholder.size(), kPlaceholder.size(), kPlaceholder) == 0;
  };
  if (!NameTracksByCircuit || !untitled(name)) return name;
  if (untitled(M.CircuitPath)) return "kept in this circuit (not saved yet)";
  return "kept in " + M.CircuitPath;
}

void GenReport::ListLine(const std::string& head) const {
  std::string t = head;
  for (const std::string& piece : ListLines(S[4])) t += piece + "  ";
  IndentedLine(t);
}

void GenReport::IndentedLine(const std::string& text) const {
  PrintAtColumn(Printer, 22);
  Line(text);
}

GenDriverResult GenDriver(Model& m, int n) {
  GenDriverResult result;
  if (n < 1 || n > kMaxInputs) return result;
  int slot = m.Generators[n].GenOfSource;
  if (slot < 0 || slot > 4) return result;
  const GeneratorSlot& g = m.Generators[slot];
  // A copy, because GenKindOf rewrites the name it is given and the slot's own text must stay as
  // it is.
  std::string name = g.Setting[0];
  result.Kind = GenKindOf(m, name);
  if (const GeneratorKind* kind = FindGeneratorKind(result.Kind)) {
    // A kind whose driver setting lies outside 1..4 leaves Probe at 0, meaning no driving probe.
    const int setting = kind->DriverSetting();
    if (setting >= 1 && setting <= 4) result.Probe = ProbeOf(g.Setting[size_t(setting)]);
  }
  return result;
}

std::string UnsetGeneratorHint(Model& m) {
  const int last = std::min<int>(m.PartEnd[7], kMaxRows);
  for (int r = 1; r <= last; ++r) {
    const int kind = m.Elements[r].Kind;
    if (kind != kVoltageSource && kind != kCurrentSource) continue;
    const std::string name = UpperFirst(m.ElementText[r], 5);
    // The lowest slot bearing the name decides, and one filled setting is enough to count as set
    // up. The search then goes on to the next source, so the hint names the first unset one in row
    // order.
    for (int s = 1; s <= 4; ++s) {
      const auto& setting = m.Generators[s].Setting;
      if (setting[0] != name) continue;
      if (setting[1].empty() && setting[2].empty() && setting[3].empty() && setting[4].empty())
        return m.ElementText[r] + " is not set up: double-click the source";
      break;
    }
  }
  return "";
}

void PrintGenerators(Model& m, Surface& printer, bool forReport) {
  const int last = std::min<int>(m.PartEnd[7], kMaxRows);
  for (int r = 1; r <= last; ++r) {
    int kind = m.Elements[r].Kind;
    if (kind != kVoltageSource && kind != kCurrentSource) continue;
    const std::string& text = m.ElementText[r];
    const std::string name = UpperFirst(text, 5);
    int s = 0;
    for (int i = 1; i <= 4 && s == 0; ++i)
      if (m.Generators[i].Setting[0] == name) s = i;
    if (s == 0) continue;

    // Nine characters from column 11 end at column 19, which keeps the name clear of the colon at
    // column 21.
    PrintAtColumn(printer, 11);
    printer.Print(text.substr(0, 9));
    PrintAtColumn(printer, 21);
    printer.Print(": ");

    const auto& S = m.Generators[s].Setting;
    const std::string U = kind == kVoltageSource ? "V" : "A";
    // Copied for GenKindOf to rewrite, since S refers to the slot itself.
    std::string genName = S[0];
    // No kind: the line stays open after ": ".
    if (const GeneratorKind* k = FindGeneratorKind(GenKindOf(m, genName)))
      k->Report(GenReport{printer, m, S, U, forReport});
  }
}

}  // namespace cirvo
