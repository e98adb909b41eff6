/*
 * Creates each sweep window when it is first asked for and then hands out that same window. Hiding
 * and printing come back through the callbacks held here, which are read at the time of the event,
 * so they may be set after a window exists.
 */
#include "sweep_windows.h"

#include "files/window_places.h"
#include "freq_view.h"
#include "scope_view.h"

namespace cirvo {

SweepWindows::SweepWindows(Model& m, Host& host, QWidget* owner)
    : m_(m), host_(host), owner_(owner) {}

// Defined here because unique_ptr needs the complete FreqView and ScopeView to delete them.
SweepWindows::~SweepWindows() = default;

FreqView& SweepWindows::Freq() {
  if (!freq_) {
    freq_ = std::make_unique<FreqView>(m_, host_, owner_);
    Attach(*freq_, "Frequency Sweep");
    freq_->RememberPlaceAs(kFreqWindowKey);
  }
  return *freq_;
}

ScopeView& SweepWindows::Scope() {
  if (!scope_) {
    scope_ = std::make_unique<ScopeView>(m_, host_, owner_);
    Attach(*scope_, "Osciloscope");
    scope_->RememberPlaceAs(kScopeWindowKey);
  }
  return *scope_;
}

void SweepWindows::Attach(SweepView& window, const char* title) {
  window.OnHidden = [this] {
    if (OnHidden) OnHidden();
  };
  // The lambda keeps only the pointer, so title must outlive the window, as a string literal does.
  window.PrintHook = [this, title] {
    if (PrintHook) {
      PrintHook();
    } else {
      host_.MessageBox("Printing is not yet available.", title, MsgButtons::Ok,
                       MsgIcon::Information);
    }
  };
}

bool SweepWindows::ShowTime() {
  return Scope().ShowFromMenu();
}

bool SweepWindows::ShowFrequency() {
  return Freq().ShowFromMenu();
}

bool SweepWindows::Resume() {
  // Every mode other than 1 leads to the frequency window.
  return m_.AnalysisMode == 1 ? ShowTime() : ShowFrequency();
}

void SweepWindows::CloseAll() {
  if (freq_) freq_->CloseWindow();
  if (scope_) scope_->CloseWindow();
}

}  // namespace cirvo
