// The two sweep windows of the circuit window: created on first use, shown modeless over the
// circuit window by the Sweep menu, hidden again when the user goes back to the circuit or an
// analysis error is to be shown, and closed when another circuit is loaded or the program ends.
#pragma once

#include <functional>
#include <memory>

#include "model/model.h"
#include "platform/host.h"

class QWidget;

namespace cirvo {

class FreqView;
class ScopeView;
class SweepView;

class SweepWindows {
 public:
  SweepWindows(Model& m, Host& host, QWidget* owner);
  ~SweepWindows();

  // Run the analysis chain first (the circuit window's deactivation does): the window's
  // activation follows at once and looks at the status code.
  // Shows the frequency window for AnalysisMode 2. False when it hid itself again because the
  // status code is set (the circuit window shows the message).
  bool ShowFrequency();
  // The oscilloscope window for AnalysisMode 1, likewise.
  bool ShowTime();
  // "Resume Analysis": the window of the present AnalysisMode.
  bool Resume();
  // Hides both windows; they load afresh from the sweep settings when next shown.
  void CloseAll();

  // The windows, created on first use.
  FreqView& Freq();
  ScopeView& Scope();

  // Called when a sweep window has hidden itself (back to the circuit, or an error).
  std::function<void()> OnHidden;
  // "Print" in either window.
  std::function<void()> PrintHook;

 private:
  // Passes the window's hiding and "Print" on to the circuit window.
  void Attach(SweepView& window, const char* title);

  Model& m_;
  Host& host_;
  QWidget* owner_;
  std::unique_ptr<FreqView> freq_;
  std::unique_ptr<ScopeView> scope_;
};

}  // namespace cirvo
