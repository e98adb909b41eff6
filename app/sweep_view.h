// What the two sweep windows (frequency and oscilloscope) have in common: a fixed-border main
// window that opens beside the circuit window (over it when the screen has no room), wholly on
// the screen, "Print" through a hook,
// the title bar's close button going back to the circuit, and the rule of when the window runs
// its activation.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QObject>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "model/model.h"
#include "platform/controls.h"
#include "platform/host.h"
#include "qt_text.h"
#include "surface_widget.h"
#include "view_host.h"

class QCloseEvent;
class QEvent;

namespace cirvo {

// The sweep windows run their activation each time they come to the front from another of the
// program's windows (not after a dialog of their own, not when the user returns from another
// program). The watch tells when that is the case.
class ActivationWatch : public QObject {
 public:
  explicit ActivationWatch(QMainWindow* window);
  // Forget the pending activation (the window has just run it itself).
  void Reset() { fromOtherWindow_ = false; }
  std::function<void()> OnActivate;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow* window_;
  bool fromOtherWindow_ = false;
};

class SweepView : public QMainWindow {
 public:
  // What "Print" does; unset, the window says that printing is not available.
  std::function<void()> PrintHook;
  // Called when the window has hidden itself (back to the circuit, or an analysis error).
  std::function<void()> OnHidden;
  // The settings key under which the window's place is kept between runs; none, not kept.
  void RememberPlaceAs(const std::string& key) { placeKey_ = key; }

 protected:
  SweepView(Model& m, Host& host, QWidget* owner);

  // Runs a handler of the core and shows its result.
  virtual void Handle(const std::function<void()>& handler) = 0;
  // What the window's own "back to circuit" button does.
  virtual void BackToCircuit() = 0;

  // The window's client area of its inner size in twips, in the windows' font.
  QWidget* MakeClient(int widthTwips, int heightTwips);
  // A fixed border: no resizing (once the widgets are built).
  void FixBorder();
  // Calls onActivate when the window comes to the front from another of the program's windows.
  void WatchActivation(std::function<void()> onActivate);
  // "Print": the hook, or a message that printing is not available.
  void PrintReport(const std::string& caption);
  // Shows the window (placed beside its owner the first time) and makes it the active one; the
  // caller runs the activation itself.
  void BringToFront();
  // Hides the window when its core has hidden itself, and tells the owner.
  void FollowCoreVisible(bool coreVisible);
  // Connects each menu item to its handler of the core (*core may be replaced later).
  template <class Core, size_t N>
  void ConnectMenu(const std::pair<QAction*, void (Core::*)()> (&items)[N],
                   std::unique_ptr<Core>& core);
  // Hands the plot's mouse presses and typed keys to the core.
  template <class Core>
  void ForwardPlotInput(SurfaceWidget* plot, std::unique_ptr<Core>& core);
  // Puts a widget where the core says: a sized control gets its rectangle, an auto-sized one is
  // only moved.
  static void PlaceAt(QWidget* w, const Rect& r);
  // The nine settings boxes both windows have, as the core holds them: text, place (where the
  // core gives one), shown and enabled.
  static void MirrorText1(const std::array<QLineEdit*, 9>& fields,
                          const std::array<TextBox, 9>& boxes);
  // Hands the user's edits of settings field index to the core.
  template <class Core>
  void ForwardText1Edits(QLineEdit* field, int index, std::unique_ptr<Core>& core);

  void closeEvent(QCloseEvent* event) override;

  Model& m_;
  ViewHost host_;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  ActivationWatch* watch_ = nullptr;
  bool placed_ = false;
  std::string placeKey_;
};

template <class Core, size_t N>
void SweepView::ConnectMenu(const std::pair<QAction*, void (Core::*)()> (&items)[N],
                            std::unique_ptr<Core>& core) {
  for (const auto& [action, handler] : items) {
    auto method = handler;
    connect(action, &QAction::triggered, this,
            [this, &core, method] { Handle([&core, method] { (core.get()->*method)(); }); });
  }
}

template <class Core>
void SweepView::ForwardPlotInput(SurfaceWidget* plot, std::unique_ptr<Core>& core) {
  plot->OnMouseDown = [this, &core](int button, int, double x, double y) {
    Handle([&] { core->PlotMouseDown(button, x, y); });
  };
  plot->OnKeyDown = [this, &core](int code, int) { Handle([&] { core->PlotKeyDown(code); }); };
  plot->OnKeyPress = [this, &core](int c) {
    if (c > 0 && c < 256) Handle([&] { core->PlotKeyPress(char(c)); });
  };
}

template <class Core>
void SweepView::ForwardText1Edits(QLineEdit* field, int index, std::unique_ptr<Core>& core) {
  connect(field, &QLineEdit::textEdited, this, [this, &core, index](const QString& text) {
    Handle([&] {
      core->Text1[size_t(index)].Text = ToStdString(text);
      core->Text1Change(index);
    });
  });
}

}  // namespace cirvo
