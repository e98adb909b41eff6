/*
 * Checks how a source's name leads to a generator kind, a slot of settings, a driving probe and a
 * line in the printed report. The kinds come from Gendata.txt in the model's ProgramFolder: the
 * first lookup that needs the match texts reads the file, and the model keeps the texts, the error
 * message and the mark that reading was tried. Tests of the shipped file guard the rules its
 * contents must keep, and others write faulty files into a folder of their own. Most tests fill
 * slots directly, so that one step can be checked without the ones before it.
 */
#include "sources/gen_catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/notation.h"
#include "model/status.h"
#include "support/builtin_kinds.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

namespace fs = std::filesystem;
using Kind = RecordingSurface::OpKind;

// A model as at start-up, with the program's folder pointing at the shipped data.
Model StartModel(const std::string& folder = CIRVO_SOURCE_DIR "/data") {
  Model m;
  m.ProgramFolder = folder;
  // A slot is tied to its source by the name in Setting[0], and "*" is not the name of any source
  // used here.
  for (auto& g : m.Generators) g.Setting[0] = "*";
  return m;
}

// Returns the row of the new source, which WhichGenerator and RemoveRows take. Adding a source
// does not give it a slot.
int AddSource(Model& m, const std::string& text, int kind = kVoltageSource) {
  static int loc = 17;
  return InsertElement(m, 0, loc += 2, kind, 0, text);
}

// A folder of its own for each test that writes data files.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process number keep tests apart when they run at the same time in
    // several processes.
    path_ = fs::temp_directory_path() /
            ("cirvo_gen_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    // A run that was broken off can leave a folder of the same name behind, and its files would
    // change the result of a test about a missing file.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  std::string Path() const { return path_.string(); }
  void Write(const std::string& name, const std::string& data) const {
    // Binary mode keeps the CR LF pairs as given. The stream is a temporary, so the file is
    // flushed and closed at the end of this statement and can be read straight away.
    std::ofstream(path_ / name, std::ios::binary) << data;
  }

 private:
  fs::path path_;
};

TEST(GenCatalogue, EveryKindIsFoundByItsName) {
  struct Case {
    const char* name;
    const char* upper;
    int kind;
  } cases[] = {
      {"Step", "STEP", kGenSteps},         {"st", "ST", kGenSteps},
      {"Var1", "VAR1", kGenVariableDC},    {"Rect6", "RECT6", kGenRectifier},
      {"Delay", "DELAY", kGenDelayedCopy}, {"Wave1", "WAVE1", kGenWaveFile},
      {"Pwm", "PWM", kGenPwmFile},         {"sine1", "SINE1", kGenSine},
      {"Clip1", "CLIP1", kGenClip},        {"Noise", "NOISE", kGenNoise},
      {"Comp2", "COMP2", kGenComparator},  {"Quantise", "QUANT", kGenQuantiser},
      {"Constant", "CONST", kGenConstant}, {"Mult", "MULT", kGenMultiplier},
      {"Poly", "POLY", kGenPolynomial},    {"Divide", "DIVID", kGenDivider},
      {"Slide", "SLIDE", kGenSlidingMode}, {"Agc1", "AGC1", kGenAgc},
      {"Battery", "BATTE", kGenBattery},   {"Resistor", "RESIS", kGenNone},
      {"Sin#1", "SIN#1", kGenSine},        {"~~~~~~", "~~~~~", kGenNone},
  };
  Model m = StartModel();
  for (const Case& c : cases) {
    // GenKindOf changes its argument to upper case and cuts it to five letters, so it needs a
    // string of its own. "Quantise" comes back as "QUANT", also when no kind matches.
    std::string name = c.name;
    EXPECT_EQ(GenKindOf(m, name), c.kind) << c.name;
    EXPECT_EQ(name, c.upper) << c.name;
  }
  EXPECT_EQ(m.GenDataError, "");
  EXPECT_TRUE(m.GenDataRead);
}

TEST(GenCatalogue, DataFileKeepsTheMatchRules) {
  Model m = StartModel();
  GenCatalogue cat;
  ASSERT_TRUE(LoadGenCatalogue(m, cat)) << m.GenDataError;
  // The file holds 19 kinds, so entry 20 keeps the "%" of a kind that was not read, as does entry
  // 0, which is not a kind.
  EXPECT_EQ(cat.KindCount, 19);
  EXPECT_EQ(m.GenKindName[20], "%");
  EXPECT_EQ(m.GenKindName[0], "%");
  for (int k = 1; k <= 18; ++k) {
    EXPECT_GE(m.GenKindName[k].size(), 2u) << k;
    EXPECT_LE(m.GenKindName[k].size(), 5u) << k;  // must fit into a five-letter name
    EXPECT_EQ(m.GenKindName[k], UpperCase(m.GenKindName[k])) << k;
  }
  // Names are cut to five letters before the lookup, so a longer match text can't be contained in
  // one.
  EXPECT_GT(m.GenKindName[19].size(), 5u);  // kind 19 never matches
  // A match text that contains another's must have the higher number, or the lookup (highest
  // kind first) would never reach it.
  for (int i = 1; i <= 19; ++i)
    for (int j = 1; j <= 19; ++j)
      if (i != j && m.GenKindName[i].find(m.GenKindName[j]) != std::string::npos) {
        EXPECT_GT(i, j) << m.GenKindName[i] << " contains " << m.GenKindName[j];
      }
  // Names other parts of the program rely on.
  for (auto [name, kind] : {std::pair{"STEP", 1}, {"ST", 1}, {"WA", 5}, {"BA", 18}}) {
    std::string n = name;
    EXPECT_EQ(GenKindOf(m, n), kind) << name;
  }
}

// Text 0 of a kind is its title, text 1 the second line, texts 2 to 5 the names of settings 1 to
// 4, and texts 6 to 9 their units.
TEST(GenCatalogue, DialogTextsAndDefaultsFitTheSettings) {
  Model m = StartModel();
  GenCatalogue cat;
  ASSERT_TRUE(LoadGenCatalogue(m, cat));
  // Which of the settings 1..4 each kind uses.
  const char* used[19] = {"",    "1234", "12", "1234", "12",   "12",   "12",  "1234", "1234", "123",
                          "123", "1234", "1",  "123",  "1234", "1234", "123", "1234", "1234"};
  for (int k = 1; k <= 18; ++k) {
    const bool listMode = k == kGenSteps || k == kGenAgc;
    EXPECT_FALSE(cat.GenText(k, 0).empty()) << k;
    EXPECT_LE(cat.GenText(k, 0).size(), 24u) << k;  // the title line is 3135 twips wide
    EXPECT_FALSE(cat.GenText(k, 1).empty()) << k;
    EXPECT_LE(cat.GenText(k, 1).size(), 42u) << k;
    for (int a = 1; a <= 4; ++a) {
      // The digit is looked up in the kind's string: kind 9 has "123", so setting 4 must have
      // neither a name nor a default. A name without a default, or the reverse, fails one of the
      // two checks below.
      bool inUse = std::string(used[k]).find(char('0' + a)) != std::string::npos;
      EXPECT_EQ(!cat.GenText(k, 1 + a).empty(), inUse) << "kind " << k << " setting " << a;
      EXPECT_LE(cat.GenText(k, 1 + a).size(), 11u) << k;
      EXPECT_LE(cat.GenText(k, 5 + a).size(), 8u) << k;
      EXPECT_EQ(!cat.GenDefault(k, a).empty(), inUse) << "kind " << k << " default " << a;
      // Setting 4 of the two list kinds is shown in the multi-line box, so the limit of 8
      // characters does not apply to it.
      if (!(listMode && a == 4)) {
        EXPECT_LE(cat.GenDefault(k, a).size(), 8u) << k;  // the text boxes take 8 characters
      }
    }
  }
  EXPECT_EQ(cat.GenText(kGenSine, 0), "Sine generator");
  EXPECT_EQ(cat.GenText(kGenSine, 8), "u");  // amplitude in the source's V or A
  EXPECT_FLOAT_EQ(ParseValue(cat.GenDefault(kGenSine, 1)), 50);
  EXPECT_FLOAT_EQ(ParseValue(cat.GenDefault(kGenSine, 3)), 1);
  EXPECT_FLOAT_EQ(ParseValue(cat.GenDefault(kGenSteps, 1)), 0.01f);
  // The lists are lines separated by CR LF, each a height (or input) and a count (or gain).
  EXPECT_EQ(cat.GenDefault(kGenSteps, 4), "0\r\n1,4\r\n0,5");
  EXPECT_EQ(cat.GenDefault(kGenAgc, 4), "0,2\r\n1,1\r\n2,0.5");
  EXPECT_EQ(cat.GenDefault(kGenWaveFile, 1), "1");
  EXPECT_EQ(cat.GenDefault(kGenWaveFile, 2), "0");
  // Kind numbers outside the table and the unused default 0 give an empty text, so callers need
  // not check the range first.
  EXPECT_EQ(cat.GenText(0, 0), "");
  EXPECT_EQ(cat.GenText(21, 0), "");
  EXPECT_EQ(cat.GenDefault(7, 0), "");
}

// The lines of a default list, split at CR LF.
std::vector<std::string> DefaultListLines(const std::string& list) {
  std::vector<std::string> lines;
  size_t start = 0;
  // With "0\r\n1,4" the pair is found at 1, "0" is stored and the search goes on at 3, past both
  // characters. The rest, "1,4", is added after the loop, so a list without a line end still gives
  // one line.
  for (size_t end; (end = list.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(list.substr(start, end - start));
  lines.push_back(list.substr(start));
  return lines;
}

TEST(GenCatalogue, DefaultListsMakeAWholeScreenAndAValidGainTable) {
  Model m = StartModel();
  GenCatalogue cat;
  ASSERT_TRUE(LoadGenCatalogue(m, cat));
  // Steps: the counts times the step width fill the default screen of 10 x 10 ms exactly, so
  // the pattern stands still from sweep to sweep.
  double total = 0;
  for (const std::string& line : DefaultListLines(cat.GenDefault(kGenSteps, 4))) {
    size_t comma = line.find(',');
    // A line without a comma stands for one step. The shipped list "0", "1,4", "0,5" gives 1 + 4 +
    // 5 = 10 steps, and 10 times 10 ms is the 0.1 s of the screen.
    total += comma == std::string::npos ? 1 : LeadingNumber(line.substr(comma + 1));
  }
  EXPECT_NEAR(total * ParseValue(cat.GenDefault(kGenSteps, 1)), 10 * 0.010,
              1e-7);  // single precision
  // AGC: every line is "input,gain" with increasing inputs.
  double previous = -1e30;
  for (const std::string& line : DefaultListLines(cat.GenDefault(kGenAgc, 4))) {
    size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    double x = LeadingNumber(line.substr(0, comma));
    EXPECT_GT(x, previous) << line;
    previous = x;
  }
}

TEST(GenCatalogue, DefaultsOfDrivenKindsNameARealProbe) {
  Model m = StartModel();
  GenCatalogue cat;
  ASSERT_TRUE(LoadGenCatalogue(m, cat));
  for (int k : {8, 10, 11, 13, 14, 15, 16, 17}) {
    // GenOfSource leads from source 1 to slot 1. It is set by hand because GenDriver goes through
    // it and does not search for the slot by name.
    m.Generators[1].GenOfSource = 1;
    // The match text itself serves as the source's name, so the lookup must lead back to kind k.
    m.Generators[1].Setting[0] = m.GenKindName[k];
    for (int a = 1; a <= 4; ++a) m.Generators[1].Setting[a] = cat.GenDefault(k, a);
    GenDriverResult d = GenDriver(m, 1);
    EXPECT_EQ(d.Kind, k);
    EXPECT_GE(d.Probe, 1) << k;
    EXPECT_LE(d.Probe, 9) << k;
  }
}

TEST(GenCatalogue, HigherKindWins) {
  Model m = StartModel();
  // Clearing all match texts first leaves just the two set below. "STEPS" contains both "ST" and
  // "STEP" and goes to the higher number, while "STAIR" contains only "ST".
  for (auto& t : m.GenKindName) t = "%";
  m.GenKindName[1] = "ST";
  m.GenKindName[3] = "STEP";
  std::string name = "steps";
  EXPECT_EQ(GenKindOf(m, name), 3);
  EXPECT_EQ(name, "STEPS");
  name = "Stair";
  EXPECT_EQ(GenKindOf(m, name), 1);
  name = "%";  // the marker of a kind that was not read matches nothing
  EXPECT_EQ(GenKindOf(m, name), 0);
  EXPECT_FALSE(m.GenDataRead);  // names were given: the file was not needed
}

TEST(WhichGenerator, SlotsAreGivenHighestFirstAndAFifthSourceGetsNone) {
  Model m = StartModel();
  const char* names[] = {"Sine1", "Step1", "Const", "Noise"};
  int rows[4];
  for (int i = 0; i < 4; ++i) {
    // Voltage and current sources take turns, which shows that both draw on the same four slots.
    rows[i] = AddSource(m, names[i], i % 2 ? kCurrentSource : kVoltageSource);
    m.EditGenName = UpperFirst(names[i], 5);
    // The first source gets slot 4 and the fourth gets slot 1.
    EXPECT_EQ(WhichGenerator(m, rows[i]), 4 - i) << names[i];
    EXPECT_EQ(m.Generators[4 - i].Setting[0], UpperFirst(names[i], 5));
    EXPECT_EQ(m.Generators[4 - i].Fresh, -1);
    // Clearing the mark by hand, as the dialog does when it paints, lets the checks below tell a
    // slot given anew from one that was found again.
    m.Generators[4 - i].Fresh = 0;
  }
  EXPECT_EQ(m.StatusCode, 0);

  // Asking again for a name that has a slot gives that slot, nothing is freshened.
  m.EditGenName = "STEP1";
  EXPECT_EQ(WhichGenerator(m, rows[1]), 3);
  EXPECT_EQ(m.Generators[3].Fresh, 0);

  int fifth = AddSource(m, "Batt1");
  m.EditGenName = "BATT1";
  // With all slots held the answer is 0 and a status is set. The loop below makes sure that no
  // holder lost its slot to the newcomer.
  EXPECT_EQ(WhichGenerator(m, fifth), 0);
  EXPECT_EQ(m.StatusCode, kStatusNoSource);
  for (int s = 1; s <= 4; ++s) EXPECT_NE(m.Generators[s].Setting[0], "BATT1");
  RemoveRows(m, fifth);
  ClearStatus(m);

  // Renaming the second source: its old slot 3 is the one no other source holds.
  m.ElementText[rows[1]] = "Clip1";
  // The row's text was changed first, so no source is called STEP1 any more and slot 3 counts as
  // free. This old value shows that only the name and the fresh mark are renewed.
  m.Generators[3].Setting[1] = "old";
  m.EditGenName = "CLIP1";
  EXPECT_EQ(WhichGenerator(m, rows[1]), 3);
  EXPECT_EQ(m.Generators[3].Setting[0], "CLIP1");
  EXPECT_EQ(m.Generators[3].Fresh, -1);
  EXPECT_EQ(m.Generators[3].Setting[1], "old");  // replaced by the dialog's defaults later
  EXPECT_EQ(m.StatusCode, 0);

  m.EditGenName = "S";
  // A name of one letter gets no slot either, but unlike the fifth source it sets no status.
  EXPECT_EQ(WhichGenerator(m, rows[0]), 0);
  EXPECT_EQ(m.StatusCode, 0);
}

// Which setting names the probe depends on the kind: the third for COMP, the fourth for CLIP and
// QUANT, the second for SLIDE, the first for DEL, MUL, POLY, DIV and AGC. Letters after the number
// are ignored, so "4D" is probe 4, and fractions are rounded, so "3.6" is 4. SINE and BATT have no
// driving probe, whatever their settings hold.
TEST(GenDriver, ReadsTheDrivingProbeOfEachKind) {
  struct Case {
    const char* name;
    std::array<const char*, 4> s;
    int probe;
    int kind;
  } cases[] = {
      {"COMP1", {"1", "0", "3", ""}, 3, kGenComparator},
      {"SINE1", {"3", "4", "5", "6"}, 0, kGenSine},
      {"DEL", {"2", "1m", "", ""}, 2, kGenDelayedCopy},
      {"DEL", {"SI", "1m", "", ""}, 0, kGenDelayedCopy},
      {"CLIP", {"1", "-1", "2", "4D"}, 4, kGenClip},
      {"QUANT", {"1", "1", "0", "5"}, 5, kGenQuantiser},
      {"MUL", {"2S", "1", "9", ""}, 2, kGenMultiplier},
      {"POLY", {"3.6", "1", "0", "0"}, 4, kGenPolynomial},
      {"DIV", {"2.5", "1", "0", "10P"}, 2, kGenDivider},  // half to even
      {"SLIDE", {"1", "6", "1m", ""}, 6, kGenSlidingMode},
      {"AGC", {"2", "1", "1", "0,1"}, 2, kGenAgc},
      {"BATT", {"3", "1", "1", "0"}, 0, kGenBattery},
      {"FOO", {"3", "3", "3", "3"}, 0, kGenNone},
  };
  Model m = StartModel();
  for (const Case& c : cases) {
    // Source 2 uses slot 3, so a mix-up of source number and slot number would read the wrong
    // settings and fail.
    m.Generators[2].GenOfSource = 3;
    m.Generators[3].Setting[0] = c.name;
    for (int a = 1; a <= 4; ++a) m.Generators[3].Setting[a] = c.s[a - 1];
    GenDriverResult d = GenDriver(m, 2);
    EXPECT_EQ(d.Probe, c.probe) << c.name << " " << c.s[0];
    EXPECT_EQ(d.Kind, c.kind) << c.name;
  }
  m.Generators[1].GenOfSource = 0;  // a source without a slot
  EXPECT_EQ(GenDriver(m, 1).Kind, 0);
  // A source number above 4 gives kind 0 as well.
  EXPECT_EQ(GenDriver(m, 5).Kind, 0);
}

// The report lines of one source with the settings a, b, c, d.
std::vector<std::string> ReportOf(const std::string& name, int kind, std::array<std::string, 4> s,
                                  RecordingSurface* out = nullptr) {
  Model m = StartModel();
  AddSource(m, name, kind);
  // The report finds the slot by the source's name. Slot 2 is used for the only source, so taking
  // the slot number from the source's place in the list would fail.
  m.Generators[2].Setting[0] = UpperFirst(name, 5);
  for (int a = 1; a <= 4; ++a) m.Generators[2].Setting[a] = s[a - 1];
  // Entry 1 is the file of the wave source and entry 2 that of the PWM source. Different names
  // show that each line prints its own.
  m.WaveFiles[1] = "w1.wav";
  m.WaveFiles[2] = "w2.wav";
  RecordingSurface printer(11520, 15840);
  PrintGenerators(m, printer);
  // The copy lets a caller check positions and single prints, which the joined lines no longer
  // show.
  if (out) *out = printer;
  return printer.PrintedLines();
}

TEST(PrintGenerators, DescribesEveryKind) {
  struct Case {
    const char* name;
    const char* line;
  } cases[] = {
      {"Var1", "Variable DC source is initialy a, incr/decr with b"},
      {"Rect", "a - thyristor rectifier has mains input of b Vrms at cHz, alpha=d  deg"},
      {"Del1", "Delayed source copies a-source, delayed by bs"},
      {"Wave1", "Wave File = w1.wav ,  at aV/div"},
      {"Pwm1", "PWM File = w2.wav ,  at aV/div"},
      {"Sine1", "Sine source aHz, Amplitude=cV, Phase=b , Offset= dV"},
      {"Clip1", "Clipsource driven by probe d outside b or a has input gain c x"},
      {"Noise", "Noise source has amplitude aVpk-pk,  offset = bV"},
      {"Comp1", "Comparator output is aV when probe(c) >0, else bV"},
      {"Quant", "Quantiziser driven by probe d gain b quantstep a+ offset c"},
      {"Const", "Constant =aV"},
      {"Mul1", "Mul.source=Probe(1) x Probe(a) x b"},
      {"Poly1", "Polyn.source=bx2 +cx +d ;  x=probe(a)"},
      {"Div1", "Div source=b/probe(a) +c, limited to +/- d"},
      {"Slide", "Sliding Mode source=ax{probe(b) XOR probe1, hysteresis =c"},
  };
  for (const Case& c : cases) {
    // The letters stand in for the settings, so the line shows which setting went where: the sine
    // prints a as frequency, c as amplitude, b as phase and d as offset. Wording and spacing must
    // match exactly.
    auto lines = ReportOf(c.name, kVoltageSource, {"a", "b", "c", "d"});
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], std::string(c.name).substr(0, 9) + ": " + c.line);
  }
  // Two-line descriptions.
  auto steps = ReportOf("Step1", kVoltageSource, {"10m", "0", "2", "1,2\r\n\r\n0\r\n"});
  // The list is put on one line with two blanks after each entry. Empty lines are left out, so
  // "1,2", "", "0" becomes "1,2  0  ".
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "Step1: Steps source has stepwidth = 10m s, Slope=0s/height unit",
                       "Stepsheights 2V times 1,2  0  "}));
  auto agc = ReportOf("Agc1", kCurrentSource, {"1", "2", "0", "0,1\r\n1,0.5"});
  EXPECT_EQ(agc, (std::vector<std::string>{
                     "Agc1: AGC source= function (probe 1) times probe(2) ;  Type = 0",
                     "Gain Control Input/Gain pairs    0,1  1,0.5  "}));
  auto batt = ReportOf("Batt1", kVoltageSource, {"3", "1AV", "2", "0,5"});
  // The second setting is printed as typed with no unit added, and the comma in "0,5" does not
  // split it, since this is not a list.
  EXPECT_EQ(batt, (std::vector<std::string>{
                      "Batt1: Integrating Battery  stabilizes probe (3) at 1AV ;  Gain K = 2",
                      "Starting at 0,5"}));
}

TEST(PrintGenerators, ColumnsAndCurrentSourceUnit) {
  RecordingSurface printer;
  auto lines = ReportOf("Constant current", kCurrentSource, {"2m", "", "", ""}, &printer);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Constant : Constant =2mA");
  auto prints = printer.OpsOf(Kind::Print);
  // A one-line report consists of three prints: the name at column 11, the ": " at column 21 and
  // the description after it.
  ASSERT_EQ(prints.size(), 3u);
  const double w = printer.TextWidth("0");
  EXPECT_EQ(prints[0]->Text, "Constant ");  // the first 9 characters of the source's text
  EXPECT_EQ(prints[0]->X1, 11 * w);
  EXPECT_EQ(prints[1]->X1, 21 * w);
  EXPECT_EQ(prints[2]->Text, "Constant =2mA");

  // The list line of a steps source starts at column 22.
  ReportOf("Step", kVoltageSource, {"1", "0", "1", "1"}, &printer);
  auto stepPrints = printer.OpsOf(Kind::Print);
  // The first three prints form the first line, and the fourth is the list, one text height below.
  ASSERT_EQ(stepPrints.size(), 4u);
  EXPECT_EQ(stepPrints[3]->X1, 22 * w);
  EXPECT_EQ(stepPrints[3]->Y1, stepPrints[0]->Y1 + printer.TextHeight("0"));
}

TEST(PrintGenerators, SourcesWithoutSlotOrKind) {
  Model m = StartModel();
  AddSource(m, "Sine1");
  AddSource(m, "Lonely");  // no slot holds its name: nothing printed
  AddSource(m, "Xyz");     // a slot but no kind: the line stays open after ": "
  AddSource(m, "Const", kCurrentSource);
  // The slots are filled in another order than the sources were added. The report must follow the
  // sources, so slot 4 comes first and slot 2 last.
  m.Generators[4].Setting = {"SINE1", "50", "0", "1", "0"};
  m.Generators[1].Setting = {"XYZ", "", "", "", ""};
  m.Generators[2].Setting = {"CONST", "5", "", "", ""};
  m.Generators[3].Setting = {"*", "", "", "", ""};
  RecordingSurface printer;
  printer.CurrentY = 4000;
  PrintGenerators(m, printer);
  EXPECT_EQ(printer.PrintedLines(),
            (std::vector<std::string>{"Sine1: Sine source 50Hz, Amplitude=1V, Phase=0 , Offset= 0V",
                                      "Xyz: ", "Const: Constant =5A"}));
  EXPECT_EQ(printer.PrintedText().find("Lonely"), std::string::npos);
  // Three lines of 195 each move the position from 4000 to 4585. The open "Xyz: " line takes a
  // full line, and the source without a slot takes none.
  EXPECT_EQ(printer.CurrentY, 4000 + 3 * 195);

  Model none = StartModel();
  AddSource(none, "Lonely");
  RecordingSurface empty;
  PrintGenerators(none, empty);
  // With nothing to describe the report prints nothing at all, not even the source's name.
  EXPECT_EQ(empty.Count(Kind::Print), 0);
}

TEST(GenDataFile, MissingFileIsReportedOnceAndNotTriedAgain) {
  TempFolder folder;
  Model m = StartModel(folder.Path());
  std::string name = "Sine1";
  EXPECT_EQ(GenKindOf(m, name), 0);
  EXPECT_EQ(name, "SINE1");
  // The mark means that reading was tried, not that it worked. It is what keeps later lookups from
  // opening the file again.
  EXPECT_TRUE(m.GenDataRead);
  EXPECT_NE(m.GenDataError.find("Gendata.txt"), std::string::npos) << m.GenDataError;
  EXPECT_NE(m.GenDataError.find(folder.Path()), std::string::npos) << m.GenDataError;
  for (int k = 0; k <= 20; ++k) EXPECT_EQ(m.GenKindName[k], "%");

  // The file appearing later in the run changes nothing.
  std::ifstream shipped(CIRVO_SOURCE_DIR "/data/Gendata.txt", std::ios::binary);
  folder.Write("Gendata.txt", std::string(std::istreambuf_iterator<char>(shipped), {}));
  name = "Sine1";
  EXPECT_EQ(GenKindOf(m, name), 0);

  // Taken before the report, so the comparison does not depend on what reporting does to
  // GenDataError.
  const std::string message = m.GenDataError;
  EXPECT_TRUE(ReportGenDataError(m));
  EXPECT_EQ(m.StatusCode, kStatusReadError);
  EXPECT_EQ(m.StatusMessage, message);
  EXPECT_NE(StatusLine(m).find(message), std::string::npos);
  ClearStatus(m);
  EXPECT_FALSE(ReportGenDataError(m));  // told once
  EXPECT_EQ(m.StatusCode, 0);

  // A new run finds it.
  Model next = StartModel(folder.Path());
  name = "Sine1";
  EXPECT_EQ(GenKindOf(next, name), kGenSine);
  EXPECT_FALSE(ReportGenDataError(next));
}

// A FIFO (or a device) in place of the data file used to hang the start in the read.
TEST(GenDataFile, AFifoInItsPlaceIsRefusedAtOnce) {
  TempFolder folder;
  const std::string fifo = folder.Path() + "/Gendata.txt";
  // Opening a FIFO for reading normally waits for a writer, and this one has none. The lookup must
  // therefore check the type of the file before opening it, or this test would never end.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  Model m = StartModel(folder.Path());
  std::string name = "Sine1";
  EXPECT_EQ(GenKindOf(m, name), 0);
  EXPECT_EQ(m.GenDataError,
            "Generator data file " + fifo + ": is not a plain file: no generator is known");
}

TEST(GenDataFile, FaultyFileKeepsTheKindsBeforeTheFault) {
  struct Case {
    const char* data;
    int kinds;         // complete kinds kept
    const char* what;  // part of the message
  } cases[] = {
      {"1,\"ST\",\"t\",\"l\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"1\",\"2\",\"3\","
       "\"4\"\r\n"
       "3,\"VA\"\r\n",
       1, "kind 2 expected"},
      {"1,\"ST\",\"t\",\"l\",\"a\",\"b\",\"c\"\r\n", 0, "end of file"},
      {"x,\"ST\"\r\n", 0, "not a number"},
      {"", 0, "no generator kinds"},
  };
  for (const Case& c : cases) {
    // Made inside the loop, so the folder is emptied and made anew for each case.
    TempFolder folder;
    folder.Write("Gendata.txt", c.data);
    Model m = StartModel(folder.Path());
    GenCatalogue cat;
    EXPECT_FALSE(LoadGenCatalogue(m, cat)) << c.data;
    // In the first case kind 1 is complete, and the next record starts with 3 where 2 is due, so
    // one kind is kept. In the second the record ends after seven fields, so none is.
    EXPECT_EQ(cat.KindCount, c.kinds) << c.data;
    EXPECT_NE(m.GenDataError.find(c.what), std::string::npos) << m.GenDataError;
    EXPECT_NE(m.GenDataError.find("Gendata.txt"), std::string::npos) << m.GenDataError;
    // A kind that was read only in part leaves no match text behind: the second case has "ST" in
    // its data, yet the entry stays "%".
    EXPECT_EQ(m.GenKindName[1], c.kinds ? "ST" : "%");
    EXPECT_EQ(m.GenKindName[2], "%");
  }
}

TEST(GenDataFile, ReadingStopsAfterKindTwenty) {
  std::string data;
  for (int k = 1; k <= 21; ++k) {
    data += std::to_string(k) + ",\"K" + std::to_string(k) + "\"";
    // After the number and the match text a record has ten dialog texts and four defaults, which
    // makes these 14 fields.
    for (int i = 0; i < 14; ++i) data += ",\"x\"";
    data += "\r\n";
  }
  TempFolder folder;
  folder.Write("Gendata.txt", data);
  Model m = StartModel(folder.Path());
  GenCatalogue cat;
  // Records after the twentieth are not an error. They are left unread and the load still
  // succeeds.
  EXPECT_TRUE(LoadGenCatalogue(m, cat)) << m.GenDataError;
  EXPECT_EQ(cat.KindCount, 20);
  EXPECT_EQ(m.GenKindName[20], "K20");
  std::string name = "K20";
  EXPECT_EQ(GenKindOf(m, name), 2);  // kind 20 is never matched; "K2" is
}

}  // namespace
}  // namespace cirvo
