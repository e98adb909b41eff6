// The circuit window's Sweep menu: "Frequency", "Time", "Resume Analysis". Showing a sweep
// window deactivates the circuit window, whose deactivation runs the analysis chain when the
// circuit changed; here that runs just before the window is shown, which is the same order.
#include <QLabel>

#include "analysis/analysis_chain.h"
#include "main_window_view.h"
#include "model/status.h"
#include "qt_host.h"
#include "qt_text.h"
#include "report_print.h"
#include "sweep_windows.h"

namespace cirvo {

SweepWindows& MainWindowView::Sweeps() {
  if (!sweeps_) {
    sweeps_ = std::make_unique<SweepWindows>(m_, host_, this);
    // The status line tells why a window went away (an analysis error, "Sweep stopped").
    sweeps_->OnHidden = [this] { label1_->setText(ToQString(StatusLine(m_))); };
    sweeps_->PrintHook = [this] {
      PrintReportFrom(*core_, *sweeps_);
      Mirror();
    };
  }
  return *sweeps_;
}

void MainWindowView::SweepMenuClick(int item) {
  switch (item) {
    case kSweepFrequency:
      m_.AnalysisMode = 2;
      m_.NewAnalysis = true;
      m_.NeedsAnalysis = true;
      break;
    case kSweepTime:
      m_.AnalysisMode = 1;
      m_.NewAnalysis = true;
      m_.NeedsAnalysis = true;
      break;
    case kSweepResume:
      m_.NewAnalysis = false;
      break;
    default:
      return;
  }
  // The canvas has no click handling here yet, and a click on the circuit is what clears the
  // last message; without it a stopped sweep could never be started again.
  ClearStatus(m_);
  label1_->clear();
  if (m_.NeedsAnalysis) RunAnalysisChain(m_);
  const bool shown = m_.AnalysisMode == 1 ? Sweeps().ShowTime() : Sweeps().ShowFrequency();
  if (!shown) label1_->setText(ToQString(StatusLine(m_)));
}

void MainWindowView::CloseSweepWindows() {
  if (sweeps_) sweeps_->CloseAll();
}

}  // namespace cirvo
