#include "sources/gen_catalogue.h"

#include <algorithm>
#include <fstream>
#include <sstream>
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
  if (folder.back() == '/') folder.pop_back();
  return folder + "/" + kDataFileName;
}

bool LoadGenCatalogue(Model& m, GenCatalogue& cat) {
  cat = GenCatalogue();
  for (auto& name : m.GenKindName) name = kNotRead;
  m.GenDataRead = true;
  m.GenDataError.clear();

  const std::string path = GenDataPath(m);
  // A regular file only: a FIFO in its place would hang the start.
  std::string data, error;
  if (!ReadRegularFile(path, data, error)) {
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

int GenKindOf(Model& m, std::string& name) {
  EnsureGenData(m);
  name = UpperFirst(name, 5);
  for (int k = kGenUnused; k >= 1; --k) {
    const std::string& match = m.GenKindName[k];
    // An empty text would match every name, "%" marks a kind that was not read.
    if (match.empty() || match == kNotRead) continue;
    if (name.find(match) != std::string::npos) return k;
  }
  return kGenNone;
}

int WhichGenerator(Model& m, int row) {
  const std::string& name = m.EditGenName;
  if (name.size() <= 1) return 0;
  for (int s = 4; s >= 1; --s)
    if (m.Generators[s].Setting[0] == name) return s;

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
    bool used = false;
    for (int c = 1; c <= collected; ++c)
      if (m.Generators[s].Setting[0] == m.Generators[c].SourceName) used = true;
    if (!used) {
      m.Generators[s].Setting[0] = name;
      m.Generators[s].Fresh = -1;
      return s;
    }
  }
  return 0;
}

GenDriverResult GenDriver(Model& m, int n) {
  GenDriverResult result;
  if (n < 1 || n > kMaxInputs) return result;
  int slot = m.Generators[n].GenOfSource;
  if (slot < 0 || slot > 4) return result;
  const GeneratorSlot& g = m.Generators[slot];
  std::string name = g.Setting[0];
  result.Kind = GenKindOf(m, name);
  switch (result.Kind) {
    case kGenDelayedCopy:
    case kGenMultiplier:
    case kGenPolynomial:
    case kGenDivider:
    case kGenAgc:
      result.Probe = ProbeOf(g.Setting[1]);
      break;
    case kGenClip:
    case kGenQuantiser:
      result.Probe = ProbeOf(g.Setting[4]);
      break;
    case kGenComparator:
      result.Probe = ProbeOf(g.Setting[3]);
      break;
    case kGenSlidingMode:
      result.Probe = ProbeOf(g.Setting[2]);
      break;
    default:
      break;
  }
  return result;
}

void PrintGenerators(Model& m, Surface& printer) {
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

    PrintAtColumn(printer, 11);
    printer.Print(text.substr(0, 9));
    PrintAtColumn(printer, 21);
    printer.Print(": ");

    const auto& S = m.Generators[s].Setting;
    const std::string U = kind == kVoltageSource ? "V" : "A";
    std::string genName = S[0];
    auto line = [&](const std::string& t) { printer.Print(t, true); };
    auto listLine = [&](const std::string& head) {
      std::string t = head;
      for (const std::string& piece : ListLines(S[4])) t += piece + "  ";
      PrintAtColumn(printer, 22);
      line(t);
    };
    switch (GenKindOf(m, genName)) {
      case kGenSteps:
        line("Steps source has stepwidth = " + S[1] + " s, Slope=" + S[2] + "s/height unit");
        listLine("Stepsheights " + S[3] + U + " times ");
        break;
      case kGenVariableDC:
        line("Variable DC source is initialy " + S[1] + ", incr/decr with " + S[2]);
        break;
      case kGenRectifier:
        line(S[1] + " - thyristor rectifier has mains input of " + S[2] + " Vrms at " + S[3] +
             "Hz, alpha=" + S[4] + "  deg");
        break;
      case kGenDelayedCopy:
        line("Delayed source copies " + S[1] + "-source, delayed by " + S[2] + "s");
        break;
      case kGenWaveFile:
        line("Wave File = " + m.WaveFiles[1] + " ,  at " + S[1] + U + "/div");
        break;
      case kGenPwmFile:
        line("PWM File = " + m.WaveFiles[2] + " ,  at " + S[1] + U + "/div");
        break;
      case kGenSine:
        line("Sine source " + S[1] + "Hz, Amplitude=" + S[3] + U + ", Phase=" + S[2] +
             " , Offset= " + S[4] + U);
        break;
      case kGenClip:
        line("Clipsource driven by probe " + S[4] + " outside " + S[2] + " or " + S[1] +
             " has input gain " + S[3] + " x");
        break;
      case kGenNoise:
        line("Noise source has amplitude " + S[1] + U + "pk-pk,  offset = " + S[2] + U);
        break;
      case kGenComparator:
        line("Comparator output is " + S[1] + U + " when probe(" + S[3] + ") >0, else " + S[2] + U);
        break;
      case kGenQuantiser:
        line("Quantiziser driven by probe " + S[4] + " gain " + S[2] + " quantstep " + S[1] +
             "+ offset " + S[3]);
        break;
      case kGenConstant:
        line("Constant =" + S[1] + U);
        break;
      case kGenMultiplier:
        line("Mul.source=Probe(1) x Probe(" + S[1] + ") x " + S[2]);
        break;
      case kGenPolynomial:
        line("Polyn.source=" + S[2] + "x2 +" + S[3] + "x +" + S[4] + " ;  x=probe(" + S[1] + ")");
        break;
      case kGenDivider:
        line("Div source=" + S[2] + "/probe(" + S[1] + ") +" + S[3] + ", limited to +/- " + S[4]);
        break;
      case kGenSlidingMode:
        line("Sliding Mode source=" + S[1] + "x{probe(" + S[2] +
             ") XOR probe1, hysteresis =" + S[3]);
        break;
      case kGenAgc:
        line("AGC source= function (probe " + S[1] + ") times probe(" + S[2] +
             ") ;  Type = " + S[3]);
        listLine("Gain Control Input/Gain pairs    ");
        break;
      case kGenBattery:
        line("Integrating Battery  stabilizes probe (" + S[1] + ") at " + S[2] +
             " ;  Gain K = " + S[3]);
        PrintAtColumn(printer, 22);
        line("Starting at " + S[4]);
        break;
      default:
        break;  // no kind: the line stays open after ": "
    }
  }
}

}  // namespace cirvo
