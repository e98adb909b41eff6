// The main window's File menu "Export SPICE Netlist...": the circuit as an ngspice deck, written
// where the user chooses (see spice_deck.h for what the deck holds).
#pragma once

#include <functional>
#include <string>

#include "model/model.h"
#include "platform/host.h"
#include "spice/frm_spice_export.h"
#include "spice/spice_deck.h"

namespace cirvo {

inline constexpr const char* kSpiceExportTitle = "Export SPICE Netlist";
inline constexpr const char* kSpiceFilter = "SPICE decks (*.cir)|*.cir|All files (*.*)|*.*";

// The deck of an analysed circuit (status 0), as every exporter makes it: a transient deck first
// runs `passes` passes of the time sweep on a copy of the tables for what the engine held; an AC
// deck needs no pass. False with the reason when that sweep stopped; the tables are not touched.
bool MakeSpiceDeckOfCircuit(const Model& analysed, const SpiceOptions& options, int passes,
                            Host& host, SpiceDeck& deck, std::string& why);

// Analyses a copy of the circuit (the drawing and its settings are not touched), asks which
// deck to write (ask runs the dialog FrmSpiceExport modally, loaded; false or not Accepted:
// cancelled), asks for the file, proposing the circuit's own name with ".cir" in its folder,
// runs the passes of the time sweep for a transient deck, and writes the deck through the safe
// file writer. What the deck could not express, an analysis refusal and a failed write are told
// in a message box. The dialogs must not start the main window's analysis: NeedsAnalysis is
// kept aside while they are open. Returns the path written, or "" when nothing was.
std::string ExportSpiceNetlist(Model& m, Host& host, const std::string& writer,
                               const std::function<bool(FrmSpiceExport&)>& ask);

// The file the export proposes: the circuit's name (saved or not) with ".cir", in its folder.
FileDialogRequest SpiceFileRequest(const Model& m);

}  // namespace cirvo
