// The dialogs the main window opens, one call each. The modal ones return when the dialog has
// closed, with the model changed as the dialog leaves it. The main window clears NeedsAnalysis
// before calling them and sets it again afterwards (the focus change must not start an
// analysis); these calls do not touch it.
//
// The about window is the one that is not a single call: it can also stay open without
// modality, so the main window keeps an InfoView (info_view.h) and calls its ShowModal() for
// "About ..." and its ShowModeless() when a circuit's description is to be shown.
#pragma once

#include <functional>
#include <string>

#include "info_view.h"
#include "model/model.h"
#include "platform/host.h"
#include "spice/frm_spice_export.h"

class QWidget;

namespace cirvo {

// "Preferences" (Circuit menu), modal: Prefs(0..6) and the seven settings keys are written
// however the dialog closes.
void RunPrefsDialog(QWidget* parent, Model& m, Host& host);

// "Library..." (Circuit menu), modal, with m.LibSub and m.LibEntryName set by the caller.
// refreshInstancePicture(k) gives the instances of subcircuit k their new picture (after "Use").
// libraryPath "" opens the library where the program keeps it. True when "Use" placed an entry
// (then m.LibSub is the new subcircuit and m.LibInsertedRow may name a source to set up).
bool RunLibraryDialog(QWidget* parent, Model& m, Host& host,
                      std::function<void(int k)> refreshInstancePicture,
                      const std::string& libraryPath = "");

// "Calculator" (Help menu), modal.
void RunCalculator(QWidget* parent);

// The generator setting dialog for slot m.EditGen (m.EditKind, m.EditGenName set), modal.
// True when "OK, use this " stored the settings. resetVarScrollBars is called when a variable
// DC source was set, to put the sweep windows' Var scroll bars back to 0.
bool RunGeneratorDialog(QWidget* parent, Model& m, std::function<void()> resetVarScrollBars = {});

// The waveform editor for track m.WaveTrack of slot m.EditGen, modal.
void RunWaveEditor(QWidget* parent, Model& m, Host& host);

// "Timer" (Circuit menu), modal; timeStep is the present calculation step in seconds.
void RunSwitchTimerDialog(QWidget* parent, Model& m, double timeStep);

// The choice of "Export SPICE Netlist..." (File menu), modal, for a loaded core. True when
// "Export..." accepted it.
bool RunSpiceExportDialog(QWidget* parent, FrmSpiceExport& core, Host& host);

}  // namespace cirvo
