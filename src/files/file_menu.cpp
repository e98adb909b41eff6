#include "files/file_menu.h"

#include <exception>
#include <filesystem>

#include "model/notation.h"
#include "model/status.h"

namespace cirvo {

std::string FileMenu::Caption() const {
  return kCaptionPrefix + CircuitTitle(m.CircuitPath);
}

MsgResult FileMenu::AskSave() {
  return host.MessageBox(kSaveQuestion, kSaveQuestionTitle, MsgButtons::YesNoCancel,
                         MsgIcon::Exclamation);
}

void FileMenu::MnuFileClick(int index) {
  // No exception leaves the core: whatever the platform throws becomes an "Error" box.
  try {
    Run(index);
  } catch (const std::exception& e) {
    host.MessageBox(e.what(), "Error", MsgButtons::Ok, MsgIcon::Exclamation);
  } catch (...) {
    host.MessageBox("Unexpected error", "Error", MsgButtons::Ok, MsgIcon::Exclamation);
  }
}

std::string FileMenu::ExampleFolder() {
  const std::string folder = host.ProgramFolder() + "/examples";
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) ? folder : std::string();
}

void FileMenu::OpenExampleClick() {
  exampleStart_ = true;
  MnuFileClick(kFileOpen);
  exampleStart_ = false;
}

void FileMenu::Run(int index) {
  if (index < kFileNew || index > kFileLoad) return;
  if (m.CurrentSub != 0) view.ReturnToMainCircuit();
  FileDialogRequest dialog;
  dialog.StartFolder = CircuitFolder(m);
  dialog.Filter = kCircuitFilter;
  dialog.DefaultExt = "ckt";
  dialog.Title = kFileDialogTitle;

  if ((index == kFileNew || index == kFileOpen) && m.Unsaved) {
    MsgResult answer = AskSave();
    if (answer == MsgResult::Cancel) return;
    // Yes saves; the user chooses New or Open again afterwards.
    if (answer == MsgResult::Yes) index = kFileSave;
  }
  if (index == kFileSave && m.CircuitPath == CircuitFolder(m) + "/Untitled.ckt")
    index = kFileSaveAs;

  const bool needsAnalysis = m.NeedsAnalysis;
  m.NeedsAnalysis = false;
  ClearStatus(m);

  // The circuit in memory still belongs to its old file when a load fails, so the old path
  // stays; otherwise a later Save would write it over the file that could not be read.
  const std::string keptPath = m.CircuitPath;
  auto load = [&] {
    LoadCircuit(m, Services());
    if (m.StatusCode == kStatusNotCircuitFile || m.StatusCode == kStatusReadError)
      m.CircuitPath = keptPath;
  };

  switch (index) {
    case kFileNew:
      NewCircuit(m, &view);
      break;
    case kFileOpen: {
      dialog.Save = false;
      if (exampleStart_) {
        const std::string examples = ExampleFolder();
        if (!examples.empty()) dialog.StartFolder = examples;
        dialog.Title = " Which Example ?";
      }
      auto chosen = host.FileDialog(dialog);
      if (!chosen) {
        m.NeedsAnalysis = needsAnalysis;
        return;
      }
      m.CircuitPath = *chosen;
      load();
      view.RedrawCircuit();
      break;
    }
    case kFileSaveAs: {
      dialog.Save = true;
      dialog.FileName = std::filesystem::path(m.CircuitPath).filename().string();
      auto chosen = host.FileDialog(dialog);
      if (!chosen) {
        m.NeedsAnalysis = needsAnalysis;
        return;
      }
      m.CircuitPath = *chosen;
      SaveCircuit(m, Services());
      // Nothing was written there: the circuit stays with the file it came from.
      if (m.StatusCode == kStatusCouldNotSave) m.CircuitPath = keptPath;
      break;
    }
    case kFileSave:
      SaveCircuit(m, Services());
      break;
    case kFileLoad:
      // Recent entries and the command line load this way; the canvas must follow too.
      load();
      view.RedrawCircuit();
      break;
  }
  if (m.StatusCode == kStatusReadError) return;
  view.SetCaption(Caption());
  m.SelectedRow = 0;
  view.SelectArrowTool();
  m.NeedsAnalysis = true;
  if ((index == kFileOpen || index == kFileLoad) && m.StatusCode != kStatusNotCircuitFile)
    view.CircuitOpened();
}

bool FileMenu::MayReplaceCircuit() {
  if (!m.Unsaved) return true;
  const MsgResult answer = AskSave();
  if (answer == MsgResult::Cancel) return false;
  if (answer == MsgResult::No) return true;
  // Yes: saved first (through "Save as" for an untitled circuit); a save that was cancelled or
  // failed keeps the circuit.
  MnuFileClick(kFileSave);
  return !m.Unsaved;
}

bool FileMenu::OpenPath(const std::string& path) {
  if (!MayReplaceCircuit()) return false;
  const std::string keptPath = m.CircuitPath;
  m.CircuitPath = path;
  MnuFileClick(kFileLoad);
  if (m.StatusCode == kStatusReadError || m.StatusCode == kStatusNotCircuitFile) {
    m.CircuitPath = keptPath;
    return false;
  }
  return true;
}

}  // namespace cirvo
