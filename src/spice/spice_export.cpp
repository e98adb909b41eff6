#include "spice/spice_export.h"

#include <filesystem>
#include <memory>

#include "analysis/analysis_chain.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/safe_file_writer.h"
#include "spice/held_pass.h"
#include "spice/spice_deck.h"

namespace cirvo {

FileDialogRequest SpiceFileRequest(const Model& m) {
  FileDialogRequest request;
  request.Save = true;
  request.StartFolder = CircuitFolder(m);
  // The circuit's own name, whether it was saved yet or not ("Untitled").
  std::string name = std::filesystem::path(m.CircuitPath).filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && UpperCase(name.substr(dot)) == ".CKT") name.erase(dot);
  request.FileName = (name.empty() ? std::string("Untitled") : name) + ".cir";
  request.Filter = kSpiceFilter;
  request.DefaultExt = "cir";
  request.Title = kSpiceExportTitle;
  return request;
}

namespace {

std::string Export(Model& m, Host& host, const std::string& writer,
                   const std::function<bool(FrmSpiceExport&)>& ask) {
  auto copy = std::make_unique<Model>(m);
  copy->StatusCode = 0;
  copy->StatusDetail.clear();
  RunAnalysisChain(*copy);
  if (copy->StatusCode != 0) {
    host.MessageBox("The circuit cannot be exported: " + StatusLine(*copy), kSpiceExportTitle,
                    MsgButtons::Ok, MsgIcon::Exclamation);
    return "";
  }

  FrmSpiceExport choice;
  choice.Load(m);
  if (!ask || !ask(choice) || !choice.Accepted) return "";

  const std::optional<std::string> path = host.FileDialog(SpiceFileRequest(m));
  if (!path || path->empty()) return "";

  SpiceOptions options;
  options.Writer = writer;
  options.Analysis = choice.Analysis();
  options.Held = choice.Held();
  HeldPass pass;
  const HeldPass* used = nullptr;
  if (options.Analysis == SpiceAnalysis::Transient) {
    auto swept = std::make_unique<Model>(*copy);
    std::string why;
    if (!RecordHeldPass(*swept, host, choice.Passes(), pass, why)) {
      host.MessageBox("The circuit cannot be exported: the time sweep stopped: " + why,
                      kSpiceExportTitle, MsgButtons::Ok, MsgIcon::Exclamation);
      return "";
    }
    used = &pass;
  }
  const SpiceDeck deck = MakeSpiceDeck(*copy, options, used);
  std::string error;
  if (!WriteFileSafely(*path, deck.Text, error)) {
    host.MessageBox(error, kSpiceExportTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    return "";
  }
  if (!deck.Unsupported.empty()) {
    std::string text = "The deck was written, but without:";
    for (const auto& what : deck.Unsupported) text += "\n" + what;
    host.MessageBox(text, kSpiceExportTitle, MsgButtons::Ok, MsgIcon::Information);
  }
  return *path;
}

}  // namespace

std::string ExportSpiceNetlist(Model& m, Host& host, const std::string& writer,
                               const std::function<bool(FrmSpiceExport&)>& ask) {
  const bool saved = m.NeedsAnalysis;
  m.NeedsAnalysis = false;
  const std::string path = Export(m, host, writer, ask);
  m.NeedsAnalysis = saved;
  return path;
}

}  // namespace cirvo
