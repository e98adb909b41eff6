/*
 * Each call builds its view on the stack, runs it modally with exec() and destroys it on return. A
 * result therefore has to be taken from the view before the function ends, or already lie in the
 * model or core that the caller owns.
 */
#include "dialogs.h"

#include "calc_view.h"
#include "gen2_view.h"
#include "gens_view.h"
#include "lib_view.h"
#include "prefs_view.h"
#include "spice_export_view.h"
#include "timer_view.h"

namespace cirvo {

void RunPrefsDialog(QWidget* parent, Model& m, Host& host) {
  PrefsView dialog(m, host, parent);
  dialog.exec();
}

bool RunLibraryDialog(QWidget* parent, Model& m, Host& host,
                      std::function<void(int k)> refreshInstancePicture,
                      const std::string& libraryPath) {
  LibView dialog(m, host, std::move(refreshInstancePicture), libraryPath, parent);
  dialog.exec();
  // The answer is the core's own flag, read while the view still exists; exec()'s result is not
  // used.
  return dialog.Core().Closed;
}

void RunCalculator(QWidget* parent) {
  CalcView dialog(parent);
  dialog.exec();
}

bool RunGeneratorDialog(QWidget* parent, Model& m, std::function<void()> resetVarScrollBars) {
  GensView dialog(m, std::move(resetVarScrollBars), parent);
  return dialog.exec() == QDialog::Accepted;
}

void RunWaveEditor(QWidget* parent, Model& m, Host& host) {
  Gen2View dialog(m, host, parent);
  dialog.exec();
}

void RunSwitchTimerDialog(QWidget* parent, Model& m, double timeStep) {
  TimerView dialog(m, timeStep, parent);
  dialog.exec();
}

bool RunSpiceExportDialog(QWidget* parent, FrmSpiceExport& core, Host& host) {
  SpiceExportView dialog(core, host, parent);
  // The core belongs to the caller and outlives the view, so an Accepted still set from before
  // cannot count when this showing is rejected.
  return dialog.exec() == QDialog::Accepted && core.Accepted;
}

}  // namespace cirvo
