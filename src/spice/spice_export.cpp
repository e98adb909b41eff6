#include "spice/spice_export.h"

#include <memory>

#include "analysis/analysis_chain.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/safe_file_writer.h"
#include "spice/held_pass.h"
#include "spice/spice_deck.h"

namespace cirvo {

namespace {

std::string Export(Model& m, Host& host, const std::string& writer) {
  auto copy = std::make_unique<Model>(m);
  copy->StatusCode = 0;
  copy->StatusDetail.clear();
  RunAnalysisChain(*copy);
  if (copy->StatusCode != 0) {
    host.MessageBox("The circuit cannot be exported: " + StatusLine(*copy), kSpiceExportTitle,
                    MsgButtons::Ok, MsgIcon::Exclamation);
    return "";
  }

  FileDialogRequest request;
  request.Save = true;
  request.StartFolder = CircuitFolder(m);
  request.FileName = CircuitTitle(m.CircuitPath) + ".cir";
  request.Filter = kSpiceFilter;
  request.DefaultExt = "cir";
  request.Title = kSpiceExportTitle;
  const std::optional<std::string> path = host.FileDialog(request);
  if (!path || path->empty()) return "";

  SpiceOptions options;
  options.Writer = writer;
  options.Analysis = m.AnalysisMode == 2 ? SpiceAnalysis::Ac : SpiceAnalysis::Transient;
  SpiceDeck deck;
  std::string why;
  if (!MakeSpiceDeckOfCircuit(*copy, options, 1, host, deck, why)) {
    host.MessageBox("The circuit cannot be exported: the time sweep stopped: " + why,
                    kSpiceExportTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    return "";
  }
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

std::string ExportSpiceNetlist(Model& m, Host& host, const std::string& writer) {
  const bool saved = m.NeedsAnalysis;
  m.NeedsAnalysis = false;
  const std::string path = Export(m, host, writer);
  m.NeedsAnalysis = saved;
  return path;
}

}  // namespace cirvo
