/*
 * Carries preferences, recent paths and window scale between the settings store and the running
 * program, and sequences its start and end. MainLoad fills the model, rebuilds the recent list and
 * then hands a command-line circuit to the File menu's load command, the same route RecentClick
 * takes. MainPaint uses up the FirstPaint flag MainLoad sets. On closing, MainUnload leads to
 * Quit, which writes the recent list under the keys MainLoad reads. FrmPrefs works on check box
 * values and copies them to the model when it closes.
 */
#include "files/startup.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "files/circuit_file.h"
#include "files/file_type.h"
#include "model/notation.h"
#include "model/status.h"

namespace cirvo {

namespace {

std::string Setting(Host& host, const std::string& key, const std::string& fallback) {
  return host.GetSetting(kSettingsApp, kSettingsSection, key, fallback);
}

void Store(Host& host, const std::string& key, const std::string& value) {
  host.SaveSetting(kSettingsApp, kSettingsSection, key, value);
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool IsExistingFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  if (ec || folder.empty()) return path;
  // Leading "./" parts go, so "././a.ckt" started in /home/u becomes /home/u/a.ckt. A "../" stays
  // as written.
  std::string rest = path;
  while (rest.size() > 2 && rest.compare(0, 2, "./") == 0) rest.erase(0, 2);
  return folder + (folder.back() == '/' ? "" : "/") + rest;
}

}  // namespace

void ReadPrefs(Model& m, Host& host) {
  for (size_t i = 0; i < kPrefKeys.size(); ++i) {
    std::string text = Setting(host, kPrefKeys[i].Key, kPrefKeys[i].Default);
    // A text of blanks alone also counts as missing here.
    if (Trim(text).empty()) text = kPrefKeys[i].Default;
    m.Prefs[i] = RoundToInt16(LeadingNumber(text));
  }
}

void WritePrefs(const Model& m, Host& host) {
  for (size_t i = 0; i < kPrefKeys.size(); ++i)
    Store(host, kPrefKeys[i].Key, m.Prefs[i] != 0 ? "1" : "0");
}

int NearestScalePercent(double factor) {
  int best = kScalePercents[0];
  // Written as a negation so that NaN also ends here, giving 100.
  if (!(factor > 0)) return best;
  // The small margin makes a tie keep the earlier, smaller choice: 1.25 lies 0.25 from both 100
  // and 150 and stays at 100.
  for (int percent : kScalePercents)
    if (std::fabs(percent / 100.0 - factor) < std::fabs(best / 100.0 - factor) - 1e-9)
      best = percent;
  return best;
}

int ScalePercentFromText(const std::string& text) {
  const std::string t = Trim(text);
  // The digits must match exactly: " 150 " gives 150, but "150 %" gives 0.
  for (int percent : kScalePercents)
    if (t == std::to_string(percent)) return percent;
  return 0;
}

int StoredScalePercent(Host& host) {
  return ScalePercentFromText(Setting(host, kScaleKey, ""));
}

void SetDefaultPrefs(Model& m) {
  for (size_t i = 0; i < kPrefKeys.size(); ++i)
    m.Prefs[i] = static_cast<int16_t>(LeadingNumber(kPrefKeys[i].Default));
}

void SetSweepDefaults(Model& m) {
  // Position is the index: "STEP" stands at 14, the text FindCoefficients looks for in the source
  // names.
  static const char* const kDefaults[22] = {
      "0",  "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "10m", "2", "1", "1",
      "1k", "220",   "220",   "STEP",  "0",     "6",     "-90",   "90",  "1", "0", "0"};
  for (int s = 0; s <= 21; ++s) m.SweepSettings[s] = kDefaults[s];
}

// Prepares the same tables as MainLoad, but takes the preferences from the defaults and creates
// the circuit without a view.
void ApplyStartDefaults(Model& m) {
  SetDefaultPrefs(m);
  SetTraceColours(m);
  SetSweepDefaults(m);
  for (auto& slot : m.Generators) slot.Setting[0] = "*";
  NewCircuit(m);
}

void MainLoad(FileMenu& files) {
  Model& m = files.m;
  Host& host = files.host;
  m.ProgramFolder = host.ProgramFolder();
  ReadPrefs(m, host);
  m.CircuitPath = Setting(host, kCircuitPathKey, "");
  m.WaveDir = Setting(host, kWaveFolderKey, "");

  // Oldest first, so that the list ends in the stored order.
  files.Recent.Clear();
  for (int i = RecentFiles::kMaxEntries - 1; i >= 0; --i) {
    std::string path = Trim(Setting(host, RecentFileKey(i), ""));
    // Files that are gone are skipped and the gap closes: stored A, a missing file, C gives the
    // list A, C.
    if (IsExistingFile(path)) files.Recent.AddRecent(path);
  }
  files.view.RecentFilesChanged();

  RegisterFileType(host);

  double tpp = RoundHalfEven(files.view.ToolbarScaleHeight() / 313.0);
  // The range is tested before the cast, so the value fits int16_t: a height of 4695 gives 15, and
  // a quotient outside 1 to 1000, or NaN, falls back to 15.
  m.TwipsPerPixel = static_cast<int16_t>(tpp >= 1 && tpp <= 1000 ? tpp : 15);
  files.view.SizeSymbolEditor(m.TwipsPerPixel);

  SetTraceColours(m);
  SetSweepDefaults(m);
  for (auto& slot : m.Generators) slot.Setting[0] = "*";
  // The stored circuit path only chooses the folder of the new circuit.
  NewCircuit(m, &files.view);
  files.view.LayoutMainWindow();
  files.FirstPaint = true;

  std::string commandLine = host.CommandLine();
  if (!commandLine.empty()) {
    // A relative name would stay relative in the recent list and in the circuit path (a New
    // then made "/Untitled.ckt"): it is taken against the folder the program started in.
    m.CircuitPath = AbsolutePath(commandLine);
    files.MnuFileClick(kFileLoad);
  }
}

void MainPaint(FileMenu& files) {
  files.WindowPainted = true;
  if (!files.FirstPaint) return;
  // FirstPaint is cleared whether or not the description is shown, so later repaints do not bring
  // it up.
  if (files.m.CircuitInfo.size() > 5) files.view.ShowCircuitInfo();
  files.FirstPaint = false;
}

void RecentClick(FileMenu& files, int i) {
  // RecentCount is the last index, not a count, so i may equal it; at -1 every i is refused.
  if (i < 0 || i > files.Recent.RecentCount) return;
  // The unsaved circuit is not dropped without asking. Saving it may move the entries, so the
  // entry is found again by its path.
  const std::string path = files.Recent.Entries[i].Path;
  if (!files.MayReplaceCircuit()) return;
  // If saving put a new path on top, the entry clicked at 2 is now at 3.
  for (int j = 0; j <= files.Recent.RecentCount && j < RecentFiles::kMaxEntries; ++j)
    if (files.Recent.Entries[j].Path == path) i = j;
  Model& m = files.m;
  // Taken after MayReplaceCircuit, so a failed read restores the path as that call left it.
  const std::string keptPath = m.CircuitPath;
  // The load command takes no path argument; CircuitPath has to be set before it runs.
  m.CircuitPath = path;
  files.MnuFileClick(kFileLoad);
  if (m.StatusCode == kStatusReadError) {
    // When the path was not found again, i may name a different entry, which must stay.
    if (files.Recent.Entries[i].Path == path) files.Recent.RemoveRecent(i);
    files.view.RecentFilesChanged();
    m.CircuitPath = keptPath;
  }
}

// Cancel returns before anything is stored or closed. The list is stored after the save, so it
// includes changes the save made to it.
bool Quit(FileMenu& files) {
  Model& m = files.m;
  files.QuitCancelled = false;
  if (m.Unsaved) {
    MsgResult answer = files.AskSave();
    if (answer == MsgResult::Cancel) {
      files.QuitCancelled = true;
      return false;
    }
    // The program ends even when this save fails.
    if (answer == MsgResult::Yes) SaveCircuit(m, files.Services());
  }
  // All six keys are written, the unused ones blank, so that old entries do not return at the next
  // start. With RecentCount 1, keys 0 and 1 get paths and 2 to 5 are emptied.
  for (int i = 0; i < RecentFiles::kMaxEntries; ++i)
    Store(files.host, RecentFileKey(i),
          i <= files.Recent.RecentCount ? files.Recent.Entries[i].Path : std::string());
  files.view.CloseSweepWindows();
  return true;
}

bool MainUnload(FileMenu& files) {
  // With CurrentSub nonzero, closing only goes back to the main circuit and the window stays; Quit
  // needs a close with it at 0.
  if (files.m.CurrentSub != 0) {
    files.view.ReturnToMainCircuit();
    return false;
  }
  return Quit(files);
}

FrmPrefs::FrmPrefs(Model& m, Host& host) : m_(m), host_(host) {
  // Captions follow the order of Prefs, because Load and Unload pair box and preference by index.
  static const char* const kCaptions[7] = {
      "Use Node dots",           "Use US resistorsymbol", "Use NO autoranging", "-",
      "Print Circuit as Bitmap", "Show printer setup",    "Debug mode"};
  for (int i = 0; i < 7; ++i) Check[i].Caption = kCaptions[i];
}

void FrmPrefs::Load() {
  for (int i = 0; i < 7; ++i) Check[i].Value = m_.Prefs[i] != 0 ? 1 : 0;
  ScaleIndex = 0;
  // ScaleInUse need not be one of the choices; 125 selects the row for 100.
  for (size_t i = 0; i < kScalePercents.size(); ++i)
    if (kScalePercents[i] == NearestScalePercent(ScaleInUse / 100.0)) ScaleIndex = int(i);
  ScaleNoteVisible = false;
  Visible = true;
}

void FrmPrefs::ScaleClick(int index) {
  if (index < 0 || index >= int(kScalePercents.size()) || index == ScaleIndex) return;
  ScaleIndex = index;
  // Stored at once, without waiting for OK.
  Store(host_, kScaleKey, std::to_string(kScalePercents[size_t(index)]));
  // Compared with the running scale, not the previous pick: at 100, picking 200 shows the note and
  // going back to 100 hides it.
  ScaleNoteVisible = kScalePercents[size_t(index)] != ScaleInUse;
}

void FrmPrefs::OkClick() {
  Unload();
}

void FrmPrefs::Unload() {
  // The model is updated first because WritePrefs reads from it.
  for (int i = 0; i < 7; ++i) m_.Prefs[i] = Check[i].Value != 0 ? 1 : 0;
  WritePrefs(m_, host_);
  Visible = false;
}

}  // namespace cirvo
