// Start-up, preferences, the recent-file list and quitting.
#include "files/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files_test_util.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"
#include "support/fake_host.h"

namespace cirvo {
namespace {

using testing::ScratchFolder;
using testing::StartModel;
using testing::WriteAll;

// Runs the program's start, recent-file list, preferences and shutdown without a window or a real
// settings store. StartFixture joins a model, a FakeHost, a recording StartView and a scratch
// folder to one FileMenu, through which the functions under test reach all of them. A test first
// fills the settings or the command line, then calls MainLoad, because that is when they are read;
// MainPaint, RecentClick, Quit or MainUnload follow. Results are read from the model, the recent
// list, the host's settings and message boxes, and the calls the view noted. The last tests use
// the preferences dialog and the start defaults without the fixture.
const std::string kDataFolder = std::string(CIRVO_SOURCE_DIR) + "/data";

struct StartView : FileMenuView {
  std::vector<std::string> Calls;
  std::vector<std::string> Captions;
  // Starts at 0, so the 15 expected after MainLoad shows that SizeSymbolEditor was called.
  int SymbolScale = 0;
  double ToolbarHeight = 313.0 * 15.0;
  void CloseSweepWindows() override { Calls.push_back("close sweeps"); }
  void ShowCircuitInfo() override { Calls.push_back("info"); }
  void ReturnToMainCircuit() override { Calls.push_back("main circuit"); }
  void LayoutMainWindow() override { Calls.push_back("layout"); }
  void SizeSymbolEditor(int tpp) override { SymbolScale = tpp; }
  double ToolbarScaleHeight() const override { return ToolbarHeight; }
  void SetCaption(const std::string& caption) override { Captions.push_back(caption); }
  // Counts exact matches, so a call made twice shows up as 2 and not merely as present.
  int Count(const std::string& what) const {
    return static_cast<int>(std::count(Calls.begin(), Calls.end(), what));
  }
};

struct StartFixture {
  ScratchFolder dir;
  FakeHost host;
  StartView view;
  Model m;
  // Declared after the model, host and view it is built from, since members are constructed in the
  // order of their declaration.
  FileMenu files{m, host, view};
  // Sets up the host and nothing else; the model stays as constructed until a test calls MainLoad.
  // The user data folder lies in the scratch folder because MainLoad also registers the file type,
  // which writes there.
  StartFixture() {
    host.ProgramFolderText = kDataFolder;
    host.ProgramPathText = kDataFolder + "/cirvo";
    host.UserDataFolderText = dir.File("user-data");
  }
  void Store(const std::string& key, const std::string& value) {
    host.SaveSetting("Cirvo", "Prefs", key, value);
  }
  // Saves a circuit with one resistor from a model of its own, so the fixture's model is
  // untouched. The file name doubles as the resistor's text, by which a test can tell which
  // circuit was loaded. Returns the full path.
  std::string File(const std::string& name) {
    std::string path = dir.File(name);
    Model a = StartModel();
    InsertElement(a, 0, 18, kResistor, 0, name);
    a.CircuitPath = path;
    SaveCircuit(a);
    EXPECT_EQ(a.StatusCode, 0);
    return path;
  }
};

TEST(StartUp, FirstStartWithAnEmptySettingsStore) {
  StartFixture f;
  MainLoad(f.files);
  // Same order as the keys Dots, USRes, NoRange, AddCkt, PostScript, PrinterSetUp, DebugMode: the
  // first and the sixth are on by default.
  std::array<int16_t, 7> prefs = {1, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(f.m.Prefs[i], prefs[i]) << i;
  // RecentCount is the index of the last used entry, not a number of entries: -1 means empty and 2
  // means three files.
  EXPECT_EQ(f.files.Recent.RecentCount, -1);
  EXPECT_FALSE(f.files.Recent.SeparatorVisible);
  for (auto& e : f.files.Recent.Entries) EXPECT_FALSE(e.Visible);
  EXPECT_EQ(f.m.CircuitPath, kDataFolder + "/Untitled.ckt");
  EXPECT_EQ(f.m.ProgramFolder, kDataFolder);
  EXPECT_TRUE(f.host.Settings.empty()) << "start-up only reads the settings store";
  // Settings 0 to 21 have a start value, with "STEP" at index 14; the nine from 22 to 30 are
  // empty.
  const char* sweep[31] = {"0", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "10m",
                           "2", "1",     "1",     "1k",    "220",   "220",   "STEP",  "0",
                           "6", "-90",   "90",    "1",     "0",     "0",     "",      "",
                           "",  "",      "",      "",      "",      "",      ""};
  for (int s = 0; s <= 30; ++s) EXPECT_EQ(f.m.SweepSettings[s], sweep[s]) << s;
  for (int n = 0; n <= 4; ++n) EXPECT_EQ(f.m.Generators[n].Setting[0], "*");
  EXPECT_EQ(f.m.TraceColour[2], 0xFF0000u);
  EXPECT_EQ(f.m.TwipsPerPixel, 15);
  EXPECT_EQ(f.view.SymbolScale, 15);
  EXPECT_EQ(f.view.Count("layout"), 1);
  // MainLoad leaves the flag set; the first MainPaint clears it.
  EXPECT_TRUE(f.files.FirstPaint);
  // Start-up registers the file type too, and as this host names no system-wide registration both
  // per-user files are written.
  EXPECT_TRUE(std::filesystem::exists(f.dir.File("user-data/mime/packages/cirvo.xml")));
  EXPECT_TRUE(std::filesystem::exists(f.dir.File("user-data/applications/cirvo.desktop")));
  EXPECT_TRUE(f.view.Captions.empty());
}

TEST(StartUp, PreferenceFlagsAndPathsFromTheStore) {
  // A missing, empty or blank value gives the default of 1. Blanks around a value are ignored, so
  // " 0 " still switches the dots off.
  struct Case {
    const char* stored;  // nullptr = key missing
    int16_t dots;        // "Dots" defaults to 1
  } cases[] = {{nullptr, 1}, {"", 1}, {"  ", 1}, {"0", 0}, {"1", 1}, {" 0 ", 0}};
  for (const Case& c : cases) {
    StartFixture f;
    if (c.stored) f.Store("Dots", c.stored);
    // This and the next key are stored as the opposite of their defaults, so the flags checked
    // below must have come from the store.
    f.Store("DebugMode", "1");
    f.Store("PrinterSetUp", "0");
    f.Store("WavePad", "/waves/a.wav");
    f.Store("PadNaam", f.dir.File("old.ckt"));
    MainLoad(f.files);
    EXPECT_EQ(f.m.Prefs[0], c.dots) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(f.m.Prefs[6], 1);
    EXPECT_EQ(f.m.Prefs[5], 0);
    EXPECT_EQ(f.m.WaveDir, "/waves/a.wav");
    // "PadNaam" only gives the folder of the new circuit.
    EXPECT_EQ(f.m.CircuitPath, f.dir.File("Untitled.ckt"));
  }
}

// Dropped files leave no gap: of MRU0 to MRU4 the third is deleted and the fifth is a folder, so
// MRU3 moves up to entry 2.
TEST(StartUp, RecentFilesComeBackInTheirOrderWithoutMissingOnes) {
  StartFixture f;
  std::string a = f.File("a.ckt"), b = f.File("b.ckt"), c = f.File("c.ckt");
  f.Store("MRU0", a);
  // The blanks must be trimmed before the file is looked for, and the entry must hold the trimmed
  // path.
  f.Store("MRU1", "  " + b + " ");
  f.Store("MRU2", f.dir.File("deleted.ckt"));
  f.Store("MRU3", c);
  f.Store("MRU4", f.dir.Path());  // a folder is no circuit
  MainLoad(f.files);
  ASSERT_EQ(f.files.Recent.RecentCount, 2);
  EXPECT_EQ(f.files.Recent.Entries[0].Path, a);
  EXPECT_EQ(f.files.Recent.Entries[1].Path, b);
  EXPECT_EQ(f.files.Recent.Entries[2].Path, c);
  // The menu shows the name without folder and extension.
  EXPECT_EQ(f.files.Recent.Entries[1].Caption, "b");
  EXPECT_TRUE(f.files.Recent.SeparatorVisible);
  EXPECT_FALSE(f.files.Recent.Entries[3].Visible);
}

// A name of any length on the command line is loaded (names of five characters or fewer used
// to be ignored without a word).
TEST(StartUp, ACommandLineNameOfAnyLengthIsLoaded) {
  // With useFile the full path of Filter.ckt is given, otherwise the text itself: nothing in the
  // first row, the five characters of "F.ckt" in the second.
  struct Case {
    bool useFile;
    const char* text;
    bool loaded;
  } cases[] = {{false, "", false}, {false, "F.ckt", true}, {true, "", true}};
  for (const Case& c : cases) {
    StartFixture f;
    std::string path = f.File("Filter.ckt");
    if (!c.useFile && *c.text) path = f.File(c.text);
    f.host.CommandLineText = c.useFile ? path : c.text;
    // A short name is relative: it is taken against the folder the program started in.
    const auto started = std::filesystem::current_path();
    // Must come before MainLoad, which resolves the relative name against the working folder.
    if (!c.useFile && *c.text) std::filesystem::current_path(f.dir.Path());
    MainLoad(f.files);
    // Put back at once, as the fixture's scratch folder is removed at the end of each round.
    std::filesystem::current_path(started);
    // PartEnd[7] is 0 in an empty circuit and 1 once the file's single resistor is loaded.
    EXPECT_EQ(f.m.PartEnd[7] == 1, c.loaded) << f.host.CommandLineText;
    if (!c.loaded) continue;
    EXPECT_EQ(f.m.CircuitPath, path);
    EXPECT_TRUE(f.host.MessageBoxes.empty());
    // Comparing the whole list also checks that the caption was set exactly once.
    EXPECT_EQ(f.view.Captions,
              std::vector<std::string>{c.useFile ? "CIRVO:   Filter" : "CIRVO:   F"});
    EXPECT_EQ(f.files.Recent.Entries[0].Path, path);
  }
}

// A relative name on the command line used to stay relative in the recent list and in the
// circuit path, so that a New made "/Untitled.ckt".
TEST(StartUp, ARelativeNameOnTheCommandLineIsMadeAbsolute) {
  const auto before = std::filesystem::current_path();
  // The second form checks that the "./" disappears as well: both must give the same path as the
  // full name.
  for (const char* given : {"Filter.ckt", "./Filter.ckt"}) {
    StartFixture f;
    std::string path = f.File("Filter.ckt");
    std::filesystem::current_path(f.dir.Path());
    f.host.CommandLineText = given;
    MainLoad(f.files);
    // Everything below runs in another working folder, so a path that had stayed relative could
    // not match.
    std::filesystem::current_path(before);
    EXPECT_EQ(f.m.PartEnd[7], 1) << given;
    EXPECT_EQ(f.m.CircuitPath, path) << given;
    EXPECT_EQ(f.files.Recent.Entries[0].Path, path) << given;
    // NewCircuit takes its folder from the current circuit path, which is why that path has to be
    // absolute.
    NewCircuit(f.m);
    EXPECT_EQ(f.m.CircuitPath, f.dir.File("Untitled.ckt")) << given;
  }
}

TEST(StartUp, FirstPaintShowsALongDescriptionOnce) {
  // At the first paint a description of five characters is not shown and one of six is.
  struct Case {
    const char* info;
    int shown;
  } cases[] = {{"12345", 0}, {"123456", 1}};
  for (const Case& c : cases) {
    StartFixture f;
    Model a = StartModel();
    a.CircuitInfo = c.info;
    a.CircuitPath = f.dir.File("described.ckt");
    SaveCircuit(a);
    f.host.CommandLineText = a.CircuitPath;
    MainLoad(f.files);
    EXPECT_EQ(f.view.Count("info"), 0) << "not before the window is painted";
    MainPaint(f.files);
    // The second paint must add nothing, because the first one cleared FirstPaint.
    MainPaint(f.files);
    EXPECT_EQ(f.view.Count("info"), c.shown) << c.info;
    EXPECT_FALSE(f.files.FirstPaint);
  }
}

// The limit of six characters belongs to the first paint. Later a load shows even the three
// characters of "abc", and does so itself, without waiting for a MainPaint.
TEST(StartUp, AfterTheFirstPaintALoadShowsAShortDescriptionAtOnce) {
  StartFixture f;
  MainLoad(f.files);
  MainPaint(f.files);
  // Nothing has been shown so far, so the single "info" below comes from the click.
  ASSERT_EQ(f.view.Count("info"), 0);
  Model a = StartModel();
  a.CircuitInfo = "abc";
  a.CircuitPath = f.dir.File("short.ckt");
  SaveCircuit(a);
  // A newly added file becomes entry 0, the one clicked next.
  f.files.Recent.AddRecent(a.CircuitPath);
  RecentClick(f.files, 0);
  ASSERT_EQ(f.m.StatusCode, 0) << StatusLine(f.m);
  EXPECT_EQ(f.view.Count("info"), 1);
}

TEST(RecentFiles, AddMovesUpWithoutRepeatingAndASeventhPushesTheOldestOut) {
  ScratchFolder dir;
  RecentFiles r;
  std::vector<std::string> paths;
  for (int i = 0; i < 7; ++i) {
    paths.push_back(dir.File("c" + std::to_string(i) + ".ckt"));
    WriteAll(paths.back(), "x");
  }
  // Each new file goes to the top: the list is now c2, c1, c0. Adding c0 again makes it c0, c2, c1
  // and leaves the count alone.
  for (int i = 0; i < 3; ++i) r.AddRecent(paths[i]);
  EXPECT_EQ(r.RecentCount, 2);
  r.AddRecent(paths[0]);  // already there: to the top
  ASSERT_EQ(r.RecentCount, 2);
  EXPECT_EQ(r.Entries[0].Path, paths[0]);
  EXPECT_EQ(r.Entries[1].Path, paths[2]);
  EXPECT_EQ(r.Entries[2].Path, paths[1]);
  EXPECT_EQ(r.Entries[0].Caption, "c0");
  // Four more files make seven for six places. c1, at the bottom since c0 moved up, drops out, and
  // the rest are c6, c5, c4, c3, c0, c2.
  for (int i = 3; i < 7; ++i) r.AddRecent(paths[i]);
  ASSERT_EQ(r.RecentCount, 5);
  std::vector<std::string> expected = {paths[6], paths[5], paths[4], paths[3], paths[0], paths[2]};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.Entries[i].Path, expected[i]) << i;
  // Comparison is exact: another spelling is another entry.
  r.AddRecent(paths[6] + "/");
  // The same path with a slash added went in as a new entry 0, pushing this one down instead of
  // replacing it.
  EXPECT_EQ(r.Entries[1].Path, paths[6]);
}

TEST(RecentFiles, RemoveDropsExactlyOneEntry) {
  RecentFiles r;
  // The last one added is on top, so the list reads /c, /b, /a and index 1 is "/b".
  for (const char* p : {"/a", "/b", "/c"}) r.AddRecent(p);
  r.RemoveRecent(1);  // "/b"
  ASSERT_EQ(r.RecentCount, 1);
  EXPECT_EQ(r.Entries[0].Path, "/c");
  EXPECT_EQ(r.Entries[1].Path, "/a");
  EXPECT_FALSE(r.Entries[2].Visible);
  // The separator stays as long as one entry is left and goes with the last.
  EXPECT_TRUE(r.SeparatorVisible);
  r.RemoveRecent(0);
  r.RemoveRecent(0);
  EXPECT_EQ(r.RecentCount, -1);
  EXPECT_FALSE(r.SeparatorVisible);
  EXPECT_FALSE(r.Entries[0].Visible);
  // The count must stop at -1, its value for an empty list, and not fall to -2.
  r.RemoveRecent(0);  // nothing left: nothing happens
  EXPECT_EQ(r.RecentCount, -1);
}

TEST(RecentFiles, ClickingADeletedEntryRemovesItAndKeepsTheCircuitPath) {
  StartFixture f;
  std::string a = f.File("a.ckt"), b = f.File("b.ckt"), c = f.File("c.ckt");
  f.Store("MRU0", a);
  f.Store("MRU1", b);
  f.Store("MRU2", c);
  MainLoad(f.files);
  ASSERT_EQ(f.files.Recent.RecentCount, 2);
  const std::string before = f.m.CircuitPath;
  // Deleted after MainLoad on purpose: a file already missing at start-up would not have reached
  // the list.
  std::filesystem::remove(b);
  RecentClick(f.files, 1);
  EXPECT_EQ(f.m.StatusCode, kStatusReadError);
  EXPECT_EQ(f.m.StatusMessage, b + ": file not found");
  // The failed load must leave the path alone, or a later save would go to the name of the missing
  // file.
  EXPECT_EQ(f.m.CircuitPath, before);
  ASSERT_EQ(f.files.Recent.RecentCount, 1);
  EXPECT_EQ(f.files.Recent.Entries[0].Path, a);
  EXPECT_EQ(f.files.Recent.Entries[1].Path, c);

  // A good entry over an unsaved circuit asks first: Cancel keeps the circuit, No loads the
  // entry, which moves to the top.
  f.m.Unsaved = true;
  f.host.MessageBoxAnswers = {MsgResult::Cancel};
  // With b gone, entry 1 is now c.
  RecentClick(f.files, 1);
  ASSERT_EQ(f.host.MessageBoxes.size(), 1u);
  EXPECT_EQ(f.host.MessageBoxes[0].Text, kSaveQuestion);
  EXPECT_EQ(f.m.CircuitPath, before);
  EXPECT_TRUE(f.m.Unsaved);
  f.host.MessageBoxAnswers = {MsgResult::No};
  RecentClick(f.files, 1);
  // The successful load also clears the read error left by the missing file.
  EXPECT_EQ(f.m.StatusCode, 0) << StatusLine(f.m);
  EXPECT_EQ(f.host.MessageBoxes.size(), 2u);
  EXPECT_FALSE(f.m.Unsaved);
  EXPECT_EQ(f.m.CircuitPath, c);
  // The resistor's text is the file name that File() gave it, so this really is the content of
  // c.ckt.
  EXPECT_EQ(f.m.ElementText[1], "c.ckt");
  EXPECT_EQ(f.files.Recent.Entries[0].Path, c);
  EXPECT_EQ(f.files.Recent.Entries[1].Path, a);
}

TEST(Quit, CancelKeepsTheProgramRunningAndWritesNoKeys) {
  StartFixture f;
  MainLoad(f.files);
  f.files.Recent.AddRecent(f.File("a.ckt"));
  // Inserting an element marks the circuit as unsaved, which makes Quit ask its question.
  InsertElement(f.m, 0, 18, kResistor, 0, "1k");
  f.host.MessageBoxAnswers.push_back(MsgResult::Cancel);
  EXPECT_FALSE(Quit(f.files));
  EXPECT_TRUE(f.files.QuitCancelled);
  // The list holds a.ckt at this point, so storing it before the question was answered would leave
  // a key here.
  for (int i = 0; i < 6; ++i)
    EXPECT_FALSE(f.host.HasSetting("Cirvo", "Prefs", "MRU" + std::to_string(i)));
  EXPECT_EQ(f.view.Count("close sweeps"), 0);
  ASSERT_EQ(f.host.MessageBoxes.size(), 1u);
  EXPECT_EQ(f.host.MessageBoxes[0].Text, "Save circuit ?");
  EXPECT_EQ(f.host.MessageBoxes[0].Title, "This Circuit is not saved");
}

TEST(Quit, NoStoresTheRecentListAndEnds) {
  StartFixture f;
  MainLoad(f.files);
  std::string a = f.File("a.ckt"), b = f.File("b.ckt");
  f.files.Recent.AddRecent(a);
  f.files.Recent.AddRecent(b);
  InsertElement(f.m, 0, 18, kResistor, 0, "1k");
  f.host.MessageBoxAnswers.push_back(MsgResult::No);
  EXPECT_TRUE(Quit(f.files));
  EXPECT_FALSE(f.files.QuitCancelled);
  // Newest first. All six keys are written, the unused ones as empty texts, so that no path from
  // an earlier session stays in the store.
  std::string expected[6] = {b, a, "", "", "", ""};
  for (int i = 0; i < 6; ++i) {
    std::string key = "MRU" + std::to_string(i);
    ASSERT_TRUE(f.host.HasSetting("Cirvo", "Prefs", key)) << key;
    // The default "?" tells a key that is missing from one stored as an empty text.
    EXPECT_EQ(f.host.GetSetting("Cirvo", "Prefs", key, "?"), expected[i]);
  }
  EXPECT_EQ(f.view.Count("close sweeps"), 1);
  // Answering No must not create the untitled file.
  EXPECT_FALSE(std::filesystem::exists(f.m.CircuitPath));
}

TEST(Quit, YesSavesEvenAnUntitledCircuitWithoutADialog) {
  StartFixture f;
  // The untitled circuit is saved in the program folder, so that folder is moved to the scratch
  // folder to keep the file out of the source tree.
  f.host.ProgramFolderText = f.dir.Path();
  // The generator kinds are read from the source tree before the program folder moves.
  f.m.ProgramFolder = kDataFolder;
  // Has to run before MainLoad, which sets ProgramFolder to the host's folder, and the scratch
  // folder has no generator data.
  EnsureGenData(f.m);
  MainLoad(f.files);
  ASSERT_EQ(f.m.CircuitPath, f.dir.File("Untitled.ckt"));
  InsertElement(f.m, 0, 18, kResistor, 0, "1k");
  f.host.MessageBoxAnswers.push_back(MsgResult::Yes);
  EXPECT_TRUE(Quit(f.files));
  EXPECT_TRUE(f.host.FileDialogs.empty());
  EXPECT_TRUE(std::filesystem::exists(f.dir.File("Untitled.ckt")));
  // The saved circuit heads the stored list.
  EXPECT_EQ(f.host.GetSetting("Cirvo", "Prefs", "MRU0", ""), f.dir.File("Untitled.ckt"));
}

// Closing inside a subcircuit does not end the program: MainUnload asks the view for the main
// circuit, returns false and stores nothing. A second close, from the main circuit, goes through.
TEST(Quit, ClosingTheWindowInASubcircuitReturnsToTheMainCircuitFirst) {
  StartFixture f;
  MainLoad(f.files);
  f.m.CurrentSub = 3;
  EXPECT_FALSE(MainUnload(f.files));
  EXPECT_EQ(f.view.Count("main circuit"), 1);
  EXPECT_FALSE(f.host.HasSetting("Cirvo", "Prefs", "MRU0"));
  // The view here just notes the request, so the test makes the change of circuit itself.
  f.m.CurrentSub = 0;
  EXPECT_TRUE(MainUnload(f.files));
  // The recent list is empty, yet its first key is written.
  EXPECT_TRUE(f.host.HasSetting("Cirvo", "Prefs", "MRU0"));
}

TEST(Preferences, DialogShowsTheFlagsAndWritesAllSevenKeysOnClose) {
  FakeHost host;
  Model m;
  // The dialog takes its check marks from the model, so the flags must be set before Load.
  SetDefaultPrefs(m);
  FrmPrefs prefs(m, host);
  const char* captions[7] = {
      "Use Node dots",           "Use US resistorsymbol", "Use NO autoranging", "-",
      "Print Circuit as Bitmap", "Show printer setup",    "Debug mode"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(prefs.Check[i].Caption, captions[i]);
  EXPECT_EQ(prefs.Caption, "Preferences");
  EXPECT_EQ(prefs.OkCaption, "OK");
  prefs.Load();
  std::array<int16_t, 7> shown = {1, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(prefs.Check[i].Value, shown[i]);
  // Opening the dialog stores nothing, not even the defaults.
  EXPECT_TRUE(host.Settings.empty());
  // These change the check boxes alone; OkClick carries them over to the model and the store.
  prefs.Check[0].Value = 0;
  prefs.Check[1].Value = 1;
  prefs.Check[6].Value = 1;
  prefs.OkClick();
  EXPECT_FALSE(prefs.Visible);
  // Keys, captions and flags share one index. The fourth, with "-" as its caption, is stored like
  // the others.
  const char* keys[7] = {"Dots",       "USRes",        "NoRange",  "AddCkt",
                         "PostScript", "PrinterSetUp", "DebugMode"};
  const char* values[7] = {"0", "1", "0", "0", "0", "1", "1"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", keys[i], "?"), values[i]) << keys[i];
    // The stored digit is turned into a number by its distance from '0': "1" gives 1.
    EXPECT_EQ(m.Prefs[i], values[i][0] - '0');
  }
  // The flags come back at the next start.
  Model next;
  // A new model with the same host stands for the next start, so the flags can come only from the
  // store.
  ReadPrefs(next, host);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(next.Prefs[i], m.Prefs[i]);
}

// ApplyStartDefaults gets the model and no host. The program folder has to be set first, because
// the path of the untitled circuit is made from it.
TEST(StartDefaults, WithoutSettingsOrRegistration) {
  Model m;
  m.ProgramFolder = "/opt/cirvo";
  ApplyStartDefaults(m);
  std::array<int16_t, 7> prefs = {1, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(m.Prefs[i], prefs[i]);
  EXPECT_EQ(m.SweepSettings[14], "STEP");
  EXPECT_EQ(m.SweepSettings[22], "");
  for (int n = 0; n <= 4; ++n) EXPECT_EQ(m.Generators[n].Setting[0], "*");
  EXPECT_EQ(m.CircuitPath, "/opt/cirvo/Untitled.ckt");
  EXPECT_EQ(m.TraceColour[4], 0x0000FFu);
  // No element has been placed: the new circuit is empty.
  EXPECT_EQ(m.PartEnd[7], 0);
}

}  // namespace
}  // namespace cirvo
