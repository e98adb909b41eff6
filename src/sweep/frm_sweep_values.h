// The "Sweep Values..." dialog of the circuit window as a plain class: pick an element or a
// generator setting (the selected element first), type its values (a list, lin:, log: or tol:),
// choose the readings (time sweep, or the frequency sweep at one frequency; power and
// distortion columns), and run the sweep on every core in the background. Poll shows the
// progress; then the table can be copied or exported, and the family of traces or curves drawn
// over the oscilloscope's screen or the frequency window's plot, each labelled with its value.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/element_refs.h"
#include "freq/freq_state.h"
#include "model/model.h"
#include "platform/controls.h"
#include "platform/host.h"
#include "platform/surface.h"
#include "sweep/parameter_sweep.h"

namespace cirvo {

class FrmSweepValues {
 public:
  FrmSweepValues(Model& m, Host& host) : M(m), HostRef(host) {}
  ~FrmSweepValues();
  FrmSweepValues(const FrmSweepValues&) = delete;
  FrmSweepValues& operator=(const FrmSweepValues&) = delete;

  // Fills the element list from the circuit as it stands; the selected element comes first.
  void Load();

  // --- controls ---
  std::vector<ElementRef> Refs;          // what the list offers
  std::vector<std::string> RefCaptions;  // "C2   capacitor   470u"
  int RefIndex = 0;
  TextBox TxtValues;          // "100u,220u,470u", "lin:A:B:N", "log:A:B:N", "tol:5%:20"
  bool FreqReadings = false;  // false: the time sweep's readings; true: at TxtAt
  TextBox TxtAt{"1k"};
  TextBox TxtPasses{"1"};
  CheckBox ChkSteady{"Steady state"};  // the readings of each run's periodic pass
  TextBox TxtPower;                    // "V2*I3", several separated by blanks
  TextBox TxtThd;                      // "V2"
  Label LblStatus;                     // what is going on, or why nothing ran
  int ProgressDone = 0, ProgressTotal = 0;
  bool Running = false;
  bool CmdRunEnabled = true, CmdCancelEnabled = false;
  bool CmdCopyEnabled = false, CmdExportEnabled = false, CmdShowEnabled = false;

  // --- events ---
  void CmdRunClick();     // starts the sweep in the background
  bool Poll();            // the view's timer: progress; true once when the sweep has ended
  void CmdCancelClick();  // stops after the runs under way; the table keeps the ones done
  void CmdCopyClick();    // the table on the clipboard, tab-separated
  void CmdExportClick();  // the table as CSV, to a file the user picks

  // The result: columns and rows as cirvo-cli sweep writes them.
  const SweepTable& Table() const { return table_; }
  // The table as text cells, header first.
  std::vector<std::vector<std::string>> Cells() const;
  // Each row's label: its value texts ("C2=470u").
  std::vector<std::string> RowLabels() const;

  // Draws every run's traces over the oscilloscope's screen (as the scope scales them) with
  // its value at the trace's end.
  void DrawTraceFamily(Surface& screen) const;
  // Draws every run's curves over the frequency window's plot: the window's own sweep of each
  // edited copy of the circuit, as "Add" overlays, with its value at the curve's end.
  void DrawCurveFamily(FreqState& window, Surface& plot) const;

  // Whether the readings were of the frequency sweep (what the family is drawn in).
  bool ResultIsFreq() const { return resultFreq_; }

 private:
  void Finish();

  Model& M;
  Host& HostRef;
  std::unique_ptr<Model> base_;
  SweepRequest request_;
  SweepTable table_;
  std::string error_;
  bool ok_ = false;
  bool resultFreq_ = false;
  std::thread worker_;
  std::atomic<bool> cancel_{false}, done_{false};
  std::atomic<size_t> progress_{0}, total_{0};
};

}  // namespace cirvo
