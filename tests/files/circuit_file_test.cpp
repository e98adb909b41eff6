// Circuit files: the layout written, save and load round trips, the older layouts, and the
// files that are refused.
#include "files/circuit_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/files_test_util.h"
#include "model/notation.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"
#include "support/builtin_kinds.h"
#include "support/fake_host.h"

namespace cirvo {
namespace {

using testing::FileSizeLimit;
using testing::FixturePath;
using testing::ReadAll;
using testing::ScratchFolder;
using testing::StartModel;
using testing::WriteAll;

// The saved text serves as a snapshot of a circuit in the tests below. It only covers what a file
// stores: node numbers, the selection and the path can differ between two models with equal text.
std::string TextOf(Model& m) {
  std::string text, error;
  EXPECT_TRUE(CircuitFileText(m, text, error)) << error;
  return text;
}

// Only complete CR LF pairs count, so a line ended by a lone LF would show up as a missing line.
int CountLines(const std::string& text) {
  int lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  return lines;
}

// The small RC circuit: a sine source, 1k, 10u with voltage probe 1, a wire and ground.
void BuildRc(Model& m) {
  // The order of these calls fixes the row numbers 1 to 5 that other tests use. The locators hang
  // the source and the capacitor from the two ends of the resistor, with the wire and ground
  // below.
  InsertElement(m, 0, -17, kVoltageSource, 0, "SINE1");
  InsertElement(m, 0, 18, kResistor, 0, "1k");
  InsertElement(m, 0, -18, kCapacitor, 1, "10u");
  InsertElement(m, 0, 34, kWire, 0, "");
  InsertElement(m, 0, -33, kGround, 0, "");
  // Probe 1 belongs to the capacitor because that row carries label 1.
  m.ProbeKind[1] = 2;
  m.Generators[1].Setting = {"SINE1", "50", "0", "1", "0"};
  // Inserting an element marks the circuit as unsaved, so the mark is cleared to give the tests a
  // clean start.
  m.Unsaved = false;
}

// 200 rows, six subcircuits of every size with symbols, all four generator kinds that store
// something extra, and a description of several lines.
void BuildRich(Model& m) {
  // Index 0 is unused, as subcircuits count from 1. Sizes 1 to 3 each occur twice.
  const int sizes[7] = {0, 1, 2, 3, 1, 2, 3};
  uint32_t seed = 12345;
  // A fixed seed makes every run build the same symbols. The mask keeps 15 bits, so each word lies
  // within 0 to 32767 and fits a signed 16-bit field.
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0x7fff;
  };
  for (int k = 1; k <= 6; ++k) {
    m.SubSize[k] = static_cast<int16_t>(sizes[k]);
    m.SubSizeSaved[k] = m.SubSize[k];
    for (int j = 0; j < kSymbolWords; ++j) m.SubSymbol[k][j] = static_cast<int16_t>(next());
    // A failed ASSERT only leaves this function, not the test that called it. The caller therefore
    // checks the row count itself before going on.
    ASSERT_GT(InsertElement(m, k, 18, kResistor, 0, "@ sub " + std::to_string(k)), 0);
    ASSERT_GT(InsertElement(m, k, -18, kCapacitor, 1, "1u, 2"), 0);
    ASSERT_GT(InsertElement(m, k, 34, kWire, 0, ""), 0);
  }
  // The instances lie 48 apart, at 35, 83 and so on up to 275, and use kinds 26 to 31, one for
  // each subcircuit.
  int loc = 35;
  for (int k = 1; k <= 6; ++k, loc += 48)
    ASSERT_GT(InsertElement(m, 0, loc, 25 + k, 0, "inst " + std::to_string(k)), 0);
  const char* sources[4] = {"SINE1", "WAVE1", "PWM1", "VARDC"};
  // Each source text is the generator name followed by another word, and the second source is a
  // current source, so both source kinds appear in the file.
  for (int n = 0; n < 4; ++n)
    ASSERT_GT(InsertElement(m, 0, -(300 + n), n == 1 ? kCurrentSource : kVoltageSource, 0,
                            std::string(sources[n]) + " source"),
              0);
  // Already 18 subcircuit rows, 6 instances and 4 sources are in place, so this loop adds 172 rows
  // to reach 200. It cannot run for ever: an insertion that fails ends the function through the
  // ASSERT.
  for (int r = 0; m.PartEnd[7] < kMaxRows; ++r) {
    int kind = 2 + r % 8;
    // The comma and the apostrophe belong to the text and must not be taken for separators when
    // the row is read back.
    std::string text = FormatValue(1.0 + r) + ", 'comment " + std::to_string(r);
    // Few places, so that the renumbering stays within its node limit.
    ASSERT_GT(InsertElement(m, 0, (r % 2 ? -1 : 1) * (400 + r % 8), kind, r % 10, text), 0);
  }
  // The pattern is 2, 3, 0 repeated, so unset probes lie between set ones and a shift by one line
  // would be noticed.
  for (int p = 1; p <= 9; ++p) m.ProbeKind[p] = static_cast<int16_t>(p % 3 == 0 ? 0 : 1 + p % 3);
  for (int s = 0; s <= 30; ++s) m.SweepSettings[s] = "setting " + std::to_string(s) + ",x";
  m.Generators[1].Setting = {"SINE1", "50", "30", "2", "0.5"};
  m.Generators[2].Setting = {"WAVE1", "1", "0", "", ""};
  m.Generators[3].Setting = {"PWM1", "2", "1m", "", ""};
  m.Generators[4].Setting = {"VARDC", "2.5", "0.5", "", ""};
  // Dots 4 to 484 are the 481 values stored for a wave track. The two tracks follow different
  // straight lines and both take negative values. Dots outside this range compare equal after a
  // load only because both models start alike.
  for (int d = 4; d <= 484; ++d) {
    m.WaveData[1][d] = static_cast<int16_t>(d * 7 - 1500);
    m.WaveData[2][d] = static_cast<int16_t>(-d * 5 + 900);
  }
  // The description holds line ends, an empty line and a comma inside one quoted field, which a
  // reader working line by line would cut apart.
  m.CircuitInfo = "First line\r\nSecond line, with a comma\r\n\r\nlast line";
}

TEST(CircuitFileLayout, EmptyCircuitWithFreeSlotsIsExactlyTheDocumentedLines) {
  Model m = StartModel();
  // After the magic and the version come the last row of the main circuit and the total number of
  // rows, both 0 here. The last field is the description.
  std::string expected = "\"CRV\",6,0,0,16,16,\"\"\r\n";
  for (int p = 1; p <= 9; ++p) expected += "0\r\n";
  const char* settings[31] = {"0", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "10m",
                              "2", "1",     "1",     "1k",    "220",   "220",   "STEP",  "0",
                              "6", "-90",   "90",    "1",     "0",     "0",     "",      "",
                              "",  "",      "",      "",      "",      "",      ""};
  for (const char* s : settings) expected += std::string("\"") + s + "\"\r\n";
  // A free slot is an asterisk and four empty strings, so every slot takes five lines whether it
  // is used or not.
  for (int n = 1; n <= 4; ++n) expected += "\"*\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
  // Each subcircuit line gives its size and its last row; size 0 means undefined, and no symbol
  // words follow it.
  for (int k = 1; k <= 6; ++k) expected += "0,0\r\n";
  std::string text = TextOf(m);
  EXPECT_EQ(text, expected);
  // header + 9 probes + 31 settings + 4 x 5 generator lines + 6 subcircuit lines
  EXPECT_EQ(CountLines(text), 67);
}

TEST(CircuitFileLayout, RowsGeneratorsWaveTracksAndSymbolsInOrder) {
  Model m = StartModel();
  BuildRc(m);
  // Subcircuit 2 is defined but has no rows of its own: its end equals the end of the main
  // circuit, so its line reads 1,5.
  m.SubSize[2] = 1;
  m.PartEnd[2] = m.PartEnd[3] = m.PartEnd[4] = m.PartEnd[5] = m.PartEnd[6] = m.PartEnd[7];
  // Each symbol word holds its own index, and each wave dot below holds its own number, so the
  // saved text shows directly which ones were written and in what order.
  for (int j = 0; j < kSymbolWords; ++j) m.SubSymbol[2][j] = static_cast<int16_t>(j);
  m.Generators[2].Setting = {"WAVE1", "1", "0", "", ""};
  for (int d = 0; d <= 600; ++d) m.WaveData[1][d] = static_cast<int16_t>(d);
  // A text field is enclosed in double quotes, so the quotes inside it are written as single ones.
  // The change is one way: the file no longer tells which quotes were typed.
  m.ElementText[2] = "say \"hi\"";
  std::string text = TextOf(m);
  const std::string start =
      "\"CRV\",6,5,5,16,16,\"\"\r\n-17,6,0,\"SINE1\"\r\n18,2,0,\"say 'hi'\"\r\n"
      "-18,3,1,\"10u\"\r\n34,1,0,\"\"\r\n-33,10,0,\"\"\r\n2\r\n0\r\n0"
      "\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\"0\"\r\n\"1V,-3\"\r\n";
  EXPECT_EQ(text.substr(0, start.size()), start);
  // The wave track follows its slot: dots 4..484, then slots 3 and 4.
  size_t wave = text.find("\"WAVE1\"\r\n\"1\"\r\n\"0\"\r\n\"\"\r\n\"\"\r\n4\r\n5\r\n");
  // The searches below start from this position, so a missing block would make them meaningless;
  // hence ASSERT rather than EXPECT.
  ASSERT_NE(wave, std::string::npos);
  EXPECT_NE(text.find("483\r\n484\r\n\"*\"\r\n", wave), std::string::npos);
  // Nothing after the track can match this by chance, since the symbol words that follow go no
  // higher than 122.
  EXPECT_EQ(text.find("485\r\n", wave), std::string::npos);
  // Subcircuit 2 is followed by its 123 symbol words.
  EXPECT_NE(text.find("0,5\r\n1,5\r\n0\r\n1\r\n2\r\n"), std::string::npos);
  // Words 121 and 122 close the symbol of subcircuit 2; the four lines for subcircuits 3 to 6 then
  // end the file.
  const std::string end = "121\r\n122\r\n0,5\r\n0,5\r\n0,5\r\n0,5\r\n";
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  // 67 + 481 wave lines + 123 symbol lines + 5 rows
  EXPECT_EQ(CountLines(text), 67 + 481 + 123 + 5);
}

TEST(CircuitFileRoundTrip, TwoHundredRowsSixSubcircuitsAndDescriptionSurviveByteForByte) {
  ScratchFolder dir;
  Model a = StartModel();
  BuildRich(a);
  // This also catches a BuildRich that stopped early, as its own assertions do not stop this test.
  ASSERT_EQ(a.PartEnd[7], 200);
  a.CircuitPath = dir.File("rich.ckt");
  SaveCircuit(a);
  ASSERT_EQ(a.StatusCode, 0) << StatusLine(a);
  EXPECT_FALSE(a.Unsaved);

  // The second model shares only the path with the first, so whatever matches below must have come
  // through the file.
  Model b = StartModel();
  b.CircuitPath = a.CircuitPath;
  LoadCircuit(b);
  ASSERT_EQ(b.StatusCode, 0) << StatusLine(b);
  EXPECT_EQ(b.PartEnd, a.PartEnd);
  EXPECT_EQ(b.SubSize, a.SubSize);
  // Loading sets the saved size along with the size itself, so both are compared with the one
  // array.
  EXPECT_EQ(b.SubSizeSaved, a.SubSize);
  EXPECT_EQ(b.SubSymbol, a.SubSymbol);
  // Rows count from 1. The node numbers are not compared, because the load works them out again
  // and the first model was never renumbered here.
  for (int r = 1; r <= 200; ++r) {
    EXPECT_EQ(b.Elements[r].Loc, a.Elements[r].Loc) << r;
    EXPECT_EQ(b.Elements[r].Kind, a.Elements[r].Kind) << r;
    EXPECT_EQ(b.Elements[r].Label, a.Elements[r].Label) << r;
    EXPECT_EQ(b.ElementText[r], a.ElementText[r]) << r;
  }
  EXPECT_EQ(b.ProbeKind, a.ProbeKind);
  EXPECT_EQ(b.SweepSettings, a.SweepSettings);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(b.Generators[n].Setting, a.Generators[n].Setting);
  EXPECT_EQ(b.WaveData[1], a.WaveData[1]);
  EXPECT_EQ(b.WaveData[2], a.WaveData[2]);
  EXPECT_EQ(b.CircuitInfo, a.CircuitInfo);
  EXPECT_EQ(b.VarGen, -1);
  // The VARDC generator is also spread over separate fields: its first setting gives both the
  // start and the current value, its second the step.
  EXPECT_DOUBLE_EQ(b.VarSourceStart, 2.5);
  EXPECT_DOUBLE_EQ(b.VarSourceValue, 2.5);
  EXPECT_DOUBLE_EQ(b.VarSourceStep, 0.5);

  // Saving the loaded circuit again must give the same bytes. This finds losses in parts of the
  // file that have no comparison of their own above.
  std::string first = ReadAll(a.CircuitPath);
  b.CircuitPath = dir.File("again.ckt");
  SaveCircuit(b);
  ASSERT_EQ(b.StatusCode, 0) << StatusLine(b);
  EXPECT_EQ(ReadAll(b.CircuitPath), first);
  // No temporary file is left behind.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++files;
  }
  // The two files are rich.ckt and again.ckt; a leftover from either save would raise the count.
  EXPECT_EQ(files, 2);
}

TEST(CircuitFileLoad, RenumbersAndLeavesTheCircuitSavedAndUnselected) {
  ScratchFolder dir;
  Model a = StartModel();
  BuildRc(a);
  a.CircuitPath = dir.File("rc.ckt");
  SaveCircuit(a);
  ASSERT_EQ(a.StatusCode, 0);

  Model b = StartModel();
  // These values are leftovers from an earlier circuit. Each must be reset by the load, as rows
  // and subcircuits of the old circuit mean nothing in the new one.
  b.Unsaved = true;
  b.VariableElement = 3;
  b.SelectedRow = 4;
  b.CurrentSub = 2;
  b.CircuitPath = a.CircuitPath;
  LoadCircuit(b);
  ASSERT_EQ(b.StatusCode, 0) << StatusLine(b);
  EXPECT_FALSE(b.Unsaved);
  EXPECT_EQ(b.VariableElement, 0);
  EXPECT_EQ(b.CurrentSub, 0);
  EXPECT_EQ(b.SelectedRow, 0);
  // Source, resistor and capacitor share the top nodes; wire and ground make the bottom 0.
  EXPECT_EQ(b.Elements[1].Node1, b.Elements[2].Node1);
  EXPECT_EQ(b.Elements[2].Node2, b.Elements[3].Node1);
  EXPECT_EQ(b.Elements[1].Node2, 0);
  EXPECT_EQ(b.Elements[3].Node2, 0);
  // Without this check a circuit with all its nodes joined into one would pass the comparisons
  // above.
  EXPECT_NE(b.Elements[1].Node1, b.Elements[3].Node1);
}

// Loading through the window interface: what the window is told, in order.
struct RecordingView : FileMenuView {
  // The calls are kept as text in one list, so a test can compare their order as well as their
  // presence.
  std::vector<std::string> Calls;
  void CloseSweepWindows() override { Calls.push_back("close sweeps"); }
  void RefreshInstancePicture(int k) override { Calls.push_back("picture " + std::to_string(k)); }
  void HideSmall() override { Calls.push_back("hide small"); }
  void ShowCircuitInfo() override { Calls.push_back("info"); }
  void RecentFilesChanged() override { Calls.push_back("recent"); }
};

TEST(CircuitFileLoad, TellsTheWindowAndRecordsThePath) {
  RecordingView view;
  FakeHost host;
  RecentFiles recent;
  Model m = StartModel();
  m.CircuitPath = FixturePath("circuit_v5.ckt");
  LoadCircuit(m, FileServices{&host, &recent, &view, true});
  ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  // Only subcircuit 2 is defined in this file, so there is one picture to refresh. The sweep
  // windows close before anything else is updated, and the description comes last.
  std::vector<std::string> expected = {"close sweeps", "picture 2", "hide small", "recent", "info"};
  EXPECT_EQ(view.Calls, expected);
  // The count is 0 although entry 0 is filled, so a loop over the entries has to include the count
  // itself.
  EXPECT_EQ(recent.RecentCount, 0);
  EXPECT_EQ(recent.Entries[0].Path, m.CircuitPath);
  EXPECT_EQ(recent.Entries[0].Caption, "circuit_v5");
  // The question mark is the default that would come back if the path had not been stored.
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "PadNaam", "?"), m.CircuitPath);
}

TEST(CircuitFileLoad, DescriptionWindowOnlyForThreeCharactersAndAPaintedWindow) {
  struct Case {
    const char* info;
    bool painted;
    // Both conditions must hold: two characters are too few even in a painted window, and three
    // are not shown before the window is painted.
    bool shown;
  } cases[] = {{"ab", true, false}, {"abc", true, true}, {"abc", false, false}, {"", true, false}};
  ScratchFolder dir;
  for (const Case& c : cases) {
    Model a = StartModel();
    a.CircuitInfo = c.info;
    a.CircuitPath = dir.File("info.ckt");
    SaveCircuit(a);
    RecordingView view;
    Model b = StartModel();
    b.CircuitPath = a.CircuitPath;
    // The host and the recent files are left null here, and the load still has to work and tell
    // the window.
    LoadCircuit(b, FileServices{nullptr, nullptr, &view, c.painted});
    ASSERT_EQ(b.StatusCode, 0);
    bool shown = std::find(view.Calls.begin(), view.Calls.end(), "info") != view.Calls.end();
    EXPECT_EQ(shown, c.shown) << c.info << " painted " << c.painted;
  }
}

TEST(CircuitFileOlder, Version3HasNoSubcircuitsAndUpperCasesNames) {
  Model m = StartModel();
  // A subcircuit left from the circuit in memory must disappear, since a version 3 file has no
  // lines that would overwrite it.
  m.SubSize[3] = 2;
  m.CircuitPath = FixturePath("circuit_v3.ckt");
  LoadCircuit(m);
  ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  EXPECT_EQ(m.CircuitInfo, "version 3 circuit");
  // All ends equal 5, so the five rows belong to the main circuit and each subcircuit is empty.
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(m.PartEnd[p], 5);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(m.SubSize[k], 0);
  EXPECT_EQ(m.Generators[1].Setting[0], "SINE1");
  EXPECT_EQ(m.Generators[1].Setting[1], "50");
  EXPECT_EQ(m.SweepSettings[7], "5m");
  EXPECT_EQ(m.ProbeKind[1], 2);
  // Only the generator name is put into upper case; the text of the element keeps the case it has
  // in the file.
  EXPECT_EQ(m.ElementText[1], "sine1x");
  EXPECT_EQ(m.Elements[3].Loc, -18);
  EXPECT_EQ(m.Elements[3].Label, 1);
}

TEST(CircuitFileOlder, Version4Reads70SymbolWordsAndMakesTheSubcircuitFourPins) {
  Model m = StartModel();
  m.CircuitPath = FixturePath("circuit_v4.ckt");
  LoadCircuit(m);
  ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  EXPECT_EQ(m.SubSize[1], 2);
  EXPECT_EQ(m.SubSizeSaved[1], 2);
  for (int j = 0; j < 70; ++j) EXPECT_EQ(m.SubSymbol[1][j], 100 + j);
  // The file stores 70 words, and the remaining ones are filled with 32767 rather than left as
  // they were.
  for (int j = 70; j < kSymbolWords; ++j) EXPECT_EQ(m.SubSymbol[1][j], 32767);
  // The main circuit has rows 1 to 3, subcircuit 1 has rows 4 and 5, and the later parts are
  // empty.
  std::array<int16_t, 8> ends = {0, 3, 5, 5, 5, 5, 5, 5};
  EXPECT_EQ(m.PartEnd, ends);
  EXPECT_EQ(m.Elements[3].Kind, kContinuation);
}

// Versions 4 and 5 make every defined subcircuit a 4-pin one, whatever number they stored
// for it (a flag such as -1 included); only 0 leaves it undefined.
TEST(CircuitFileOlder, Versions4And5TakeAnyNonZeroSizeAsFourPins) {
  struct Case {
    const char* fixture;
    const char* stored;  // the subcircuit line as the fixture has it
    const char* size;    // the size written into it instead
    int sub;
  } cases[] = {
      {"circuit_v4.ckt", "\r\n1,5\r\n", "-1", 1},
      {"circuit_v4.ckt", "\r\n1,5\r\n", "7", 1},
      {"circuit_v5.ckt", "\r\n3,4\r\n", "-1", 2},
      {"circuit_v5.ckt", "\r\n3,4\r\n", "32767", 2},
  };
  for (const Case& c : cases) {
    std::string data = ReadAll(FixturePath(c.fixture));
    std::string line = c.stored;
    // The search text includes the line end before the number, so 1,5 cannot match the tail of a
    // longer number such as 21,5.
    size_t at = data.find(line);
    ASSERT_NE(at, std::string::npos) << c.fixture;
    std::string replaced = "\r\n" + std::string(c.size) + line.substr(line.find(','));
    data.replace(at, line.size(), replaced);
    Model m = StartModel();
    CircuitReadResult result = ReadCircuitText(m, data, c.fixture);
    ASSERT_EQ(result.Code, 0) << c.fixture << " size " << c.size << ": " << result.Error;
    EXPECT_EQ(m.SubSize[c.sub], 2) << c.fixture << " size " << c.size;
    EXPECT_EQ(m.SubSizeSaved[c.sub], 2) << c.fixture << " size " << c.size;
    // The flag tells the caller that the subcircuit was read and is defined, so it must be set for
    // odd sizes too.
    EXPECT_TRUE(result.Subcircuit[c.sub]) << c.fixture << " size " << c.size;
  }
}

TEST(CircuitFileOlder, Version5RaisesAnUndefinedEndAndReadsTheWaveTrack) {
  Model m = StartModel();
  m.CircuitPath = FixturePath("circuit_v5.ckt");
  LoadCircuit(m);
  ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  // Subcircuit 1 is undefined, and its end is raised to row 2, where the main circuit ends. The
  // ends therefore never decrease, and subcircuit 2 has rows 3 and 4.
  std::array<int16_t, 8> ends = {0, 2, 2, 4, 4, 4, 4, 4};
  EXPECT_EQ(m.PartEnd, ends);
  EXPECT_EQ(m.SubSize[1], 0);
  EXPECT_EQ(m.SubSize[2], 2);  // stored as 3, read as 4 pins
  for (int j = 0; j < kSymbolWords; ++j) EXPECT_EQ(m.SubSymbol[2][j], 32767 - 2 * j);
  for (int d = 4; d <= 484; ++d) EXPECT_EQ(m.WaveData[1][d], d * 3 - 700);
  EXPECT_EQ(m.VarGen, -1);
  EXPECT_DOUBLE_EQ(m.VarSourceStart, 2.5);
  EXPECT_DOUBLE_EQ(m.VarSourceStep, 0.5);
  EXPECT_EQ(m.Generators[3].Setting[0], "*");
}

TEST(CircuitFileOlder, Layout20ConvertsKindsLocatorsSettingsAndSources) {
  Model m = StartModel();
  // These three leftovers show what the older layout does with fields it lacks: the description is
  // emptied and setting 20 goes back to 0, but setting 21 keeps its value.
  m.CircuitInfo = "left over";
  m.SweepSettings[21] = "kept 21";
  m.SweepSettings[20] = "2";
  m.CircuitPath = FixturePath("circuit_old20.ckt");
  LoadCircuit(m);
  ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  EXPECT_EQ(m.CircuitInfo, "");
  struct Row {
    int loc, kind, label;
  } rows[] = {{-4, 6, 0},   {18, 2, 1},  {-17, 3, 2}, {34, 1, 0},
              {-32, 10, 0}, {50, 26, 0}, {-39, 7, 0}};
  // Model rows count from 1 and the table from 0, hence the difference in index.
  for (int r = 1; r <= 7; ++r) {
    EXPECT_EQ(m.Elements[r].Loc, rows[r - 1].loc) << r;
    EXPECT_EQ(m.Elements[r].Kind, rows[r - 1].kind) << r;
    EXPECT_EQ(m.Elements[r].Label, rows[r - 1].label) << r;
  }
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(m.PartEnd[p], 7);
  EXPECT_EQ(m.OutputProbe[1], 1);
  EXPECT_EQ(m.OutputProbe[2], 2);
  const char* settings[22] = {"1",  "2V,1", "5mA,0", "1V,-3", "1V,-3", "1V,-3",  "1V,-3", "20m",
                              "3",  "2",    "10",    "10k",   "200",   "100",    "STEPS", "20",
                              "10", "-45",  "45",    "0",     "0",     "kept 21"};
  for (int s = 0; s <= 21; ++s) EXPECT_EQ(m.SweepSettings[s], settings[s]) << "slot " << s;
  // The steps source's items come in reverse order.
  std::array<std::string, 5> steps = {"STEPS", "d", "c", "b", "a"};
  EXPECT_EQ(m.Generators[1].Setting, steps);
  EXPECT_EQ(m.Generators[2].Setting[0], "WAVE2");
  EXPECT_EQ(m.Generators[2].Setting[1], "0.5");
  EXPECT_EQ(m.Generators[2].Setting[2], "1m");
  EXPECT_EQ(m.WaveTrack, 1);
  // Wave values are stored from dot 4 on, so the fourth value of the file is found at dot 7.
  EXPECT_EQ(m.WaveData[1][4], 10);
  EXPECT_EQ(m.WaveData[1][7], 40);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(m.SubSize[k], 0);
}

TEST(CircuitFileOlder, Layout23ReadsPartsShiftsSubcircuitRowsAndInvertsSymbols) {
  Model m = StartModel();
  m.CircuitPath = FixturePath("circuit_old23.ckt");
  LoadCircuit(m);
  ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  EXPECT_EQ(m.CircuitInfo, "old description");
  std::array<int16_t, 8> ends = {0, 3, 5, 5, 5, 5, 5, 5};
  EXPECT_EQ(m.PartEnd, ends);
  EXPECT_EQ(m.Elements[1].Loc, -16);
  EXPECT_EQ(m.Elements[2].Loc, 20);
  EXPECT_EQ(m.Elements[2].Kind, 26);
  EXPECT_EQ(m.Elements[4].Loc, 18);   // 19 moved towards zero
  EXPECT_EQ(m.Elements[5].Loc, -18);  // -20, +1 as every negative one, then towards zero
  EXPECT_EQ(m.Elements[5].Kind, kWire);
  EXPECT_EQ(m.SubSize[1], 2);
  EXPECT_EQ(m.SubSizeSaved[1], 2);
  // This layout holds 120 words, which are inverted as 32767 minus the stored value; the remaining
  // three are filled with 32767.
  for (int j = 0; j < 120; ++j) EXPECT_EQ(m.SubSymbol[1][j], 32767 - j);
  for (int j = 120; j < kSymbolWords; ++j) EXPECT_EQ(m.SubSymbol[1][j], 32767);
  for (int k = 2; k <= 6; ++k) EXPECT_EQ(m.SubSize[k], 0);
  std::array<std::string, 5> sine = {"SINE1", "50", "0", "1", "0"};
  EXPECT_EQ(m.Generators[1].Setting, sine);
}

// ---- refused files ----

std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. If the text is
  // not found it comes back unchanged and the test is marked as failed.
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string ReplaceLast(std::string text, const std::string& from, const std::string& to) {
  // Several subcircuit lines are identical, so the search runs from the end to reach the one for
  // subcircuit 6.
  size_t at = text.rfind(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// An older-layout file with the given rows (each "loc,oldkind,label,text") and the generator
// and tail fields after the 15 setting strings.
std::string OldFile(int version, const std::vector<std::string>& rows, const std::string& tail) {
  // The row count comes from the list, so header and rows agree. Only versions above 20 have a
  // description in the header.
  std::string t = "\"CRV\"," + std::to_string(version) + ",0," + std::to_string(rows.size()) +
                  (version > 20 ? ",\"info\"" : "") + "\r\n";
  for (auto& r : rows) t += r + "\r\n";
  for (int p = 1; p <= 9; ++p) t += "0\r\n";
  for (int s = 0; s < 15; ++s) t += "\"1\"\r\n";
  return t + tail;
}

std::string Repeat(const std::string& item, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += item;
  return out;
}

TEST(CircuitFileRefused, TableOfDamagedFilesLeavesTheCircuitUnchanged) {
  Model base = StartModel();
  BuildRc(base);
  // The damaged files come from one good file with a single change each, so a refusal can only be
  // due to that change.
  const std::string good = TextOf(base);
  // This text stops just before the generator data of its one wave source, and the cases below
  // append their own ending to it.
  const std::string old = OldFile(20, {"-17,1,0,\"Wave1\""}, "");
  struct Case {
    const char* name;
    std::string data;
    int code;
    const char* message;  // part of the message for code 34
  } cases[] = {
      {"nine bytes", "\"CRV\",6,0", 30, ""},
      {"wrong magic", ReplaceOnce(good, "\"CRV\"", "\"CRX\""), 30, ""},
      {"empty", "", 30, ""},
      {"more than 200 rows", ReplaceOnce(good, "\"CRV\",6,5,5", "\"CRV\",6,5,201"), 34,
       "line 1: the file gives 201 rows"},
      {"negative rows", ReplaceOnce(good, "\"CRV\",6,5,5", "\"CRV\",6,0,-1"), 34, "-1 rows"},
      {"main part beyond the rows", ReplaceOnce(good, "\"CRV\",6,5,5", "\"CRV\",6,6,5"), 34,
       "main circuit ends at row 6"},
      {"number beyond 16 bits", ReplaceOnce(good, "18,2,0", "40000,2,0"), 34,
       "line 3: number 40000 out of range"},
      {"text in a number field", ReplaceOnce(good, "\r\n2\r\n", "\r\nV\r\n"), 34,
       "line 7: \"V\" is not a number"},
      {"cut in the middle", good.substr(0, good.size() / 2), 34, "unexpected end of file"},
      {"cut before the last subcircuit", good.substr(0, good.size() - 5), 34,
       "unexpected end of file"},
      {"subcircuit size 4", ReplaceLast(good, "0,5", "4,5"), 34, "subcircuit 6 has size 4"},
      {"subcircuit beyond the rows", ReplaceLast(good, "0,5", "0,6"), 34,
       "subcircuit 6 ends at row 6 beyond the 5 rows"},
      {"defined subcircuit ending before it starts", ReplaceOnce(good, "0,5\r\n", "1,3\r\n"), 34,
       "subcircuit 1 ends at row 3 before it starts"},
      {"five sources in the older layout",
       OldFile(20, std::vector<std::string>(5, "-17,1,0,\"Sine1\""), Repeat("1\r\n\"50\"\r\n", 5)),
       34, "more than four sources"},
      {"five generator items", old + "5\r\n" + Repeat("\"1\"\r\n", 5), 34,
       "source WAVE1 has 5 generator items"},
      {"598 wave values", old + "-1\r\n\"1\"\r\n597\r\n" + Repeat("1\r\n", 598), 34,
       "wave data of 598 values (at most 597)"},
      {"negative wave count", old + "-1\r\n\"1\"\r\n-2\r\n", 34, "wave data of -1 values"},
      {"decreasing part list",
       OldFile(23, {"18,7,0,\"1k\"", "19,7,0,\"1k\""}, "0,0,2,0,1,0,2,0,2,0,2,0,2,2\r\n"), 34,
       "part 2 ends at row 1 before row 2"},
      {"part list beyond the rows",
       OldFile(23, {"18,7,0,\"1k\""}, "0,0,1,0,1,0,1,0,1,0,1,0,1,3\r\n"), 34,
       "the parts end at row 3 beyond the 1 rows"},
      {"part list not starting at 0",
       OldFile(23, {"18,7,0,\"1k\""}, "1,0,1,0,1,0,1,0,1,0,1,0,1,1\r\n"), 34, "starts after row 1"},
  };
  for (const Case& c : cases) {
    Model m = StartModel();
    BuildRc(m);
    m.CircuitInfo = "the circuit in memory";
    // The snapshot is taken after the description is set, so a read that clears it before failing
    // is noticed too.
    const std::string before = TextOf(m);
    CircuitReadResult result = ReadCircuitText(m, c.data, "damaged.ckt");
    EXPECT_EQ(result.Code, c.code) << c.name << ": " << result.Error;
    // Code 30 carries no message to compare; a read error must name the file and a line as well as
    // the cause.
    if (c.code == kStatusReadError) {
      EXPECT_NE(result.Error.find(c.message), std::string::npos) << c.name << ": " << result.Error;
      EXPECT_EQ(result.Error.rfind("damaged.ckt, line ", 0), 0u) << c.name << ": " << result.Error;
    }
    // This holds for both codes: the model may only change once the whole file has been accepted.
    EXPECT_EQ(TextOf(m), before) << c.name;
  }
}

TEST(CircuitFileRefused, LimitsThatStillFit) {
  const std::string old = OldFile(20, {"-17,1,0,\"Wave1\""}, "");
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"597 wave values", old + "-1\r\n\"1\"\r\n596\r\n" + Repeat("7\r\n", 596) + "-9\r\n"},
      {"unquoted magic", "CRV,3,0,0,16,16,\"\"\r\n" + Repeat("0\r\n", 9) + Repeat("\"\"\r\n", 31) +
                             Repeat("\"*\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n", 4)},
      {"trailing text after the last field", old + "1\r\n\"5\"\r\nanything, at all"},
  };
  for (const Case& c : cases) {
    Model m = StartModel();
    CircuitReadResult result = ReadCircuitText(m, c.data, "fits.ckt");
    EXPECT_EQ(result.Code, 0) << c.name << ": " << result.Error;
  }
  Model m = StartModel();
  ASSERT_EQ(ReadCircuitText(m, cases[0].data, "w").Code, 0);
  // The number in the file is one less than the count: 596 announces 597 values. They go to dots 4
  // to 600, so the last value, -9, lands at dot 600 and one more would not fit.
  EXPECT_EQ(m.WaveData[1][599], 7);
  EXPECT_EQ(m.WaveData[1][600], -9);
}

TEST(CircuitFileRefused, LoadReportsCode34WithFileAndLineAndKeepsTheCircuit) {
  ScratchFolder dir;
  Model m = StartModel();
  BuildRc(m);
  m.CircuitPath = dir.File("bad.ckt");
  WriteAll(m.CircuitPath, "\"CRV\",6,0,1,16,16,\"\"\r\n12,2,0\r\n");
  const std::string before = TextOf(m);
  LoadCircuit(m);
  EXPECT_EQ(m.StatusCode, kStatusReadError);
  EXPECT_EQ(m.StatusMessage, m.CircuitPath + ", line 3: unexpected end of file");
  EXPECT_EQ(StatusLine(m), m.StatusMessage + " ");
  EXPECT_EQ(TextOf(m), before);

  // Faults found before any line is read are reported with the path and the reason, without a line
  // number.
  m.CircuitPath = dir.File("missing.ckt");
  LoadCircuit(m);
  EXPECT_EQ(m.StatusCode, kStatusReadError);
  EXPECT_EQ(m.StatusMessage, m.CircuitPath + ": file not found");

  m.CircuitPath = dir.Path();
  LoadCircuit(m);
  EXPECT_EQ(m.StatusCode, kStatusReadError);
  EXPECT_NE(m.StatusMessage.find("is a folder"), std::string::npos);

  // A device is no file to read (it might never end).
  m.CircuitPath = "/dev/zero";
  LoadCircuit(m);
  EXPECT_EQ(m.StatusCode, kStatusReadError);
  EXPECT_EQ(m.StatusMessage, "/dev/zero: is not a plain file");

  m.CircuitPath = dir.File("nine.ckt");
  WriteAll(m.CircuitPath, "\"CRV\",6,0");
  LoadCircuit(m);
  EXPECT_EQ(m.StatusCode, 30);
  EXPECT_EQ(StatusLine(m), "This is not a Cirvo circuit file ");
  EXPECT_EQ(TextOf(m), before);
}

TEST(CircuitFileSave, AFailedSaveKeepsTheOldFileAndTheUnsavedMark) {
  ScratchFolder dir;
  Model m = StartModel();
  BuildRc(m);
  m.CircuitPath = dir.File("keep.ckt");
  SaveCircuit(m);
  ASSERT_EQ(m.StatusCode, 0);
  const std::string old = ReadAll(m.CircuitPath);

  // The disk is full half-way through the new file.
  InsertElement(m, 0, 50, kResistor, 0, "2k");
  // This is a precondition: if the insertion had not set the mark, the check after the failed save
  // would prove nothing.
  ASSERT_TRUE(m.Unsaved);
  {
    // The limit holds only within this block, so the checks that follow run without it. Half the
    // size of the old file makes the write fail part of the way through.
    FileSizeLimit full(old.size() / 2);
    SaveCircuit(m);
  }
  EXPECT_EQ(m.StatusCode, 32);
  EXPECT_EQ(m.StatusDetail, m.CircuitPath + ": File too large");
  EXPECT_EQ(StatusText(m.StatusCode), "Could not save to disk");
  EXPECT_TRUE(m.Unsaved);
  EXPECT_EQ(ReadAll(m.CircuitPath), old);
  // Only keep.ckt remains, so the partly written new file was removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  // A FIFO is refused before it is opened (it used to block the save for ever).
  m.CircuitPath = dir.File("pipe.ckt");
  ASSERT_EQ(mkfifo(m.CircuitPath.c_str(), 0644), 0);
  SaveCircuit(m);
  EXPECT_EQ(m.StatusCode, 32);
  EXPECT_EQ(m.StatusDetail, m.CircuitPath + ": is not a regular file");
  // The pipe must still be there, as a save that replaced the path by a plain file would have
  // destroyed it.
  EXPECT_TRUE(std::filesystem::is_fifo(m.CircuitPath));

  // A folder that does not exist.
  m.CircuitPath = dir.File("no/such/folder/x.ckt");
  SaveCircuit(m);
  EXPECT_EQ(m.StatusCode, 32);
  EXPECT_TRUE(m.Unsaved);
  EXPECT_FALSE(std::filesystem::exists(m.CircuitPath));
}

TEST(CircuitFileSave, AWriteProtectedFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "write protection does not hold for root";
  ScratchFolder dir;
  Model m = StartModel();
  BuildRc(m);
  m.CircuitPath = dir.File("locked.ckt");
  WriteAll(m.CircuitPath, "locked");
  // The folder stays writable, and renaming a new file over this one needs no write permission on
  // the file itself. The save must therefore respect the protection of the file before it replaces
  // it.
  std::filesystem::permissions(m.CircuitPath, std::filesystem::perms::owner_read);
  SaveCircuit(m);
  EXPECT_EQ(m.StatusCode, 32);
  EXPECT_EQ(ReadAll(m.CircuitPath), "locked");
}

TEST(CircuitFileSave, ReplacesTheFileThroughASymbolicLink) {
  ScratchFolder dir;
  Model m = StartModel();
  BuildRc(m);
  m.CircuitPath = dir.File("real.ckt");
  SaveCircuit(m);
  std::filesystem::create_symlink(m.CircuitPath, dir.File("link.ckt"));
  m.CircuitInfo = "saved through the link";
  m.CircuitPath = dir.File("link.ckt");
  SaveCircuit(m);
  ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  // Renaming a new file onto the path of the link would turn the link into a plain file and leave
  // real.ckt with its old contents. Both results are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ckt")));
  EXPECT_NE(ReadAll(dir.File("real.ckt")).find("saved through the link"), std::string::npos);
}

// Without the generator data file a circuit with a wave generator used to be misread
// ("subcircuit 1 has size -45") and saved without its 481 wave lines. Now every example loads
// and saves byte for byte with the file missing, damaged or a FIFO, and the fault is told
// once where generators are used.
TEST(CircuitFileGenData, LoadAndSaveDoNotDependOnTheDataFile) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir.File("missing"));
  std::filesystem::create_directory(dir.File("damaged"));
  WriteAll(dir.File("damaged/Gendata.txt"), "1,\"ST\"\r\n\"only half a kind\"");
  std::filesystem::create_directory(dir.File("fifo"));
  ASSERT_EQ(mkfifo(dir.File("fifo/Gendata.txt").c_str(), 0644), 0);
  int examples = 0;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(CIRVO_SOURCE_DIR) + "/data/examples")) {
    if (e.path().extension() != ".ckt") continue;
    ++examples;
    const std::string original = ReadAll(e.path().string());
    for (const char* folder : {"missing", "damaged", "fifo"}) {
      SCOPED_TRACE(e.path().filename().string() + " / " + folder);
      Model m = StartModel();
      // The names and the mark that they were read are cleared together, so nothing already in the
      // model can stand in for the data file in this folder.
      m.ProgramFolder = dir.File(folder);
      m.GenKindName.fill("");
      m.GenDataRead = false;
      m.CircuitPath = e.path().string();
      LoadCircuit(m);
      ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
      // The load succeeds although the data file cannot be used: the fault is noted here and not
      // raised as the status of the load.
      EXPECT_FALSE(m.GenDataError.empty());  // kept for the windows that use generators
      m.CircuitPath = dir.File("copy.ckt");
      SaveCircuit(m);
      ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
      EXPECT_EQ(ReadAll(m.CircuitPath), original);
    }
  }
  // An empty example folder would run no checks at all, so a minimum number of files is required.
  EXPECT_GT(examples, 20);

  // The analysis says why the sources are unknown, once.
  Model m = StartModel();
  m.ProgramFolder = dir.File("missing");
  m.GenKindName.fill("");
  m.GenDataRead = false;
  m.CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/gen_wave_file.ckt";
  LoadCircuit(m);
  ASSERT_EQ(m.StatusCode, 0);
  RunAnalysisChain(m);
  EXPECT_EQ(m.StatusCode, kStatusReadError);
  EXPECT_NE(m.StatusMessage.find("Gendata.txt not found in " + dir.File("missing")),
            std::string::npos)
      << m.StatusMessage;
  // The status is cleared first, so a read error after the second run could only come from that
  // run; it must not tell the same fault again.
  ClearStatus(m);
  RunAnalysisChain(m);
  EXPECT_NE(m.StatusCode, kStatusReadError);
}

// The shipped names the layout falls back on are those of the shipped data file.
TEST(CircuitFileGenData, TheShippedNamesAreThoseOfTheDataFile) {
  Model with = StartModel();
  ScratchFolder dir;
  Model without = StartModel();
  // The empty folder and the cleared names leave only the built-in names to decide the kind.
  without.ProgramFolder = dir.Path();
  without.GenKindName.fill("");
  without.GenDataRead = false;
  for (const char* text :
       {"STEP1", "VAR",    "RECT",  "DEL",   "WAVE",  "WA",    "PWM1", "SINE1", "CLIP",
        "NOISE", "COMP",   "QUANT", "CONST", "MUL",   "POLY",  "DIV",  "SLIDE", "AGC",
        "BATT",  "~~~~~~", "X",     "",      "PWMWA", "SINWA", "wave"}) {
    // Each call gets its own copy, since the function takes a string it may change. The two copies
    // must also end up the same.
    std::string a = text, b = text;
    EXPECT_EQ(FileLayoutKindOf(without, b), FileLayoutKindOf(with, a)) << text;
    EXPECT_EQ(a, b);
  }
  std::string wave = "Wave1";
  // The name is recognised in mixed case, and even without a data file, which the wave lines of a
  // circuit file depend on.
  EXPECT_EQ(FileLayoutKindOf(without, wave), kGenWaveFile);
}

TEST(CircuitFileExamples, TheRcExampleIsAConnectedLowPass) {
  Model m = StartModel();
  m.CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/rc_lowpass.ckt";
  LoadCircuit(m);
  ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  RunAnalysisChain(m);
  ASSERT_EQ(m.StatusCode, 0) << StatusLine(m);
  // The capacitor gives the one state and the sine source the one input, so column 1 below belongs
  // to the state and column 2 to the input.
  ASSERT_EQ(m.StateCount, 1);
  ASSERT_EQ(m.InputCount, 1);
  // dv/dt = (u - v) / RC with RC = 1k x 10u = 10 ms, per unit of scaled time.
  EXPECT_NEAR(m.ABCD[1][1] * m.TimeScale, -100.0, 1e-3);
  EXPECT_NEAR(m.ABCD[1][2] * m.TimeScale, 100.0, 1e-3);
  EXPECT_EQ(m.Generators[1].Setting[0], "SINE1");
}

TEST(CircuitFileNew, EmptiesTheCircuitButKeepsSlotsAndSettings) {
  Model m = StartModel();
  BuildRc(m);
  m.SubSize[1] = 2;
  m.VariableElement = 2;
  m.CircuitInfo = "x";
  m.Unsaved = true;
  m.CircuitPath = "/some/folder/old.ckt";
  // This differs from the starting value 10m, so a setting that was kept can be told from one that
  // was reset.
  m.SweepSettings[7] = "5m";
  NewCircuit(m);
  for (int p = 0; p <= 7; ++p) EXPECT_EQ(m.PartEnd[p], 0);
  EXPECT_EQ(m.SubSize[1], 0);
  EXPECT_EQ(m.VariableElement, 0);
  EXPECT_EQ(m.ProbeKind[1], 0);
  // The folder is kept and only the file name changes, so the next save goes next to the old
  // circuit and does not overwrite it.
  EXPECT_EQ(m.CircuitPath, "/some/folder/Untitled.ckt");
  for (auto& w : m.WaveFiles) EXPECT_EQ(w, "/some/folder/Untitled.ckt");
  EXPECT_FALSE(m.Unsaved);
  EXPECT_EQ(m.CircuitInfo, "");
  EXPECT_EQ(m.Generators[1].Setting[0], "SINE1");
  EXPECT_EQ(m.SweepSettings[7], "5m");
}

}  // namespace
}  // namespace cirvo
