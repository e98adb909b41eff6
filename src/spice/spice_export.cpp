/*
 * Turns the open circuit into a SPICE deck on disk, asking the user for the kind of deck and the
 * file along the way. ExportSpiceNetlist wraps the whole run. The analysis works on a private copy
 * of the model, and the deck is built from that copy, while the dialogs are filled from the
 * caller's model. Building the deck is a separate step that needs an analysed model but no dialog
 * choices beyond its arguments.
 */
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
  // Only a final ".ckt" in any case is cut: "buck.v2.ckt" gives "buck.v2.cir", while "buck.v2"
  // keeps its dot and gives "buck.v2.cir" too. With dot > 0 a name that is just ".ckt" is not
  // emptied.
  if (dot != std::string::npos && dot > 0 && UpperCase(name.substr(dot)) == ".CKT") name.erase(dot);
  request.FileName = (name.empty() ? std::string("Untitled") : name) + ".cir";
  request.Filter = kSpiceFilter;
  request.DefaultExt = "cir";
  request.Title = kSpiceExportTitle;
  return request;
}

namespace {

// Returns the path only after the file is written. Cancelling and failing both give "", but only a
// failure shows a message.
std::string Export(Model& m, Host& host, const std::string& writer,
                   const std::function<bool(FrmSpiceExport&)>& ask) {
  auto copy = std::make_unique<Model>(m);
  // Clears any status copied from m, so a nonzero code below comes from this analysis.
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
  SpiceDeck deck;
  std::string why;
  // Built before the file is touched, so a stopped sweep leaves an existing file at the path as it
  // was.
  if (!MakeSpiceDeckOfCircuit(*copy, options, choice.Passes(), host, deck, why)) {
    host.MessageBox("The circuit cannot be exported: the time sweep stopped: " + why,
                    kSpiceExportTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    return "";
  }
  std::string error;
  if (!WriteFileSafely(*path, deck.Text, error)) {
    host.MessageBox(error, kSpiceExportTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    return "";
  }
  // The file is already written here, so omissions are only reported and the path is still
  // returned.
  if (!deck.Unsupported.empty()) {
    std::string text = "The deck was written, but without:";
    for (const auto& what : deck.Unsupported) text += "\n" + what;
    host.MessageBox(text, kSpiceExportTitle, MsgButtons::Ok, MsgIcon::Information);
  }
  return *path;
}

}  // namespace

// For an AC deck no pass is run, passes is ignored and MakeSpiceDeck gets null. On false, deck is
// left unchanged.
bool MakeSpiceDeckOfCircuit(const Model& analysed, const SpiceOptions& options, int passes,
                            Host& host, SpiceDeck& deck, std::string& why) {
  HeldPass pass;
  const HeldPass* used = nullptr;
  if (options.Analysis == SpiceAnalysis::Transient) {
    // The deck needs the tables as the analysis left them: the pass runs on a copy.
    auto swept = std::make_unique<Model>(analysed);
    if (!RecordHeldPass(*swept, host, passes, pass, why)) return false;
    used = &pass;
  }
  deck = MakeSpiceDeck(analysed, options, used);
  return true;
}

std::string ExportSpiceNetlist(Model& m, Host& host, const std::string& writer,
                               const std::function<bool(FrmSpiceExport&)>& ask) {
  // Cleared before Export copies the model, so the copy starts with the flag off too. The early
  // returns in Export all lead back here, where the caller's value is restored.
  const bool saved = m.NeedsAnalysis;
  m.NeedsAnalysis = false;
  const std::string path = Export(m, host, writer, ask);
  m.NeedsAnalysis = saved;
  return path;
}

}  // namespace cirvo
