// The oscilloscope window ("Osciloscope") on the screen: the widgets of FrmScoop at their
// positions, each event handed to FrmScoop, and the controls copied back after every handler
// and before every event service inside a running pass, so the window stays live while the
// beam moves. The services come at most once per display frame: a pass takes a few
// milliseconds, and serving the events at every request of the sweep would take many times that.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "event_pacer.h"
#include "model/model.h"
#include "scope/frm_scoop.h"
#include "surface_widget.h"
#include "sweep_view.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace cirvo {

class ScopeView : public SweepView {
 public:
  // The inner size of the window, twips.
  static constexpr int kDesignWidth = 9345;
  static constexpr int kDesignHeight = 5835;

  ScopeView(Model& m, Host& host, QWidget* owner = nullptr);
  ~ScopeView() override;

  FrmScoop& Core() { return *core_; }
  // Paces the event services of a running pass to one per display frame; tests and benchmarks
  // set its clock or interval.
  EventPacer& Pacer() { return pacer_; }

  // Shows the window as the circuit window's Sweep menu does: load on first use, activation
  // ("Resume Analysis" continues the sweep). False when it hid itself because of a status code.
  bool ShowFromMenu();
  // Closes the window (another circuit is loaded, the program ends): a running pass stops and
  // the window loads afresh from the sweep settings when next shown.
  void CloseWindow();

  // Copies the controls of FrmScoop into the widgets.
  void Mirror();

  // --- widgets, for the tests ---
  SurfaceWidget* PlotArea() const { return plot_; }
  QLineEdit* Text1(int i) const { return text1_[size_t(i)]; }
  QCheckBox* ChkChan(int k) const { return chkChan_[size_t(k)]; }
  QLabel* LblAC(int k) const { return lblAC_[size_t(k)]; }
  QLabel* LblDMM(int k) const { return lblDMM_[size_t(k)]; }
  QLabel* LblNumber(int k) const { return lblNumber_[size_t(k)]; }
  QLabel* LblTraceKop() const { return lblTraceKop_; }
  QLabel* LblVar() const { return lblVar_; }
  QLabel* CalcTime() const { return calcTime_; }
  QComboBox* DM() const { return dm_; }
  QPushButton* Trig() const { return trig_; }
  QPushButton* CmdResume() const { return cmdResume_; }
  QPushButton* CmdClear() const { return cmdClear_; }
  QPushButton* CmdClose() const { return cmdClose_; }
  QCheckBox* AutoRetrace() const { return autoRetrace_; }
  QCheckBox* ChkErase() const { return chkErase_; }
  QFrame* Marker() const { return marker_; }
  QFrame* Cursor(int k) const { return cursor_[size_t(k)]; }
  QLabel* LblCursors() const { return lblCursors_; }
  QFrame* Lijn() const { return lijn_; }
  QFrame* DivError() const { return divError_; }
  QFrame* Yerror() const { return yError_; }
  QScrollBar* ScrVar() const { return scrVar_; }
  QAction* MnuCopyPlot() const { return mnuCopyPlot_; }
  QAction* MnuCopyTotals() const { return mnuCopyTotals_; }
  QAction* MnuCopyTraces() const { return mnuCopyTraces_; }
  QAction* MnuExportTraces() const { return mnuExportTraces_; }
  QAction* MnuSaveLabelled() const { return mnuSaveLabelled_; }
  QAction* MnuPrint() const { return mnuPrint_; }
  QAction* MnuBack() const { return mnuBack_; }
  QAction* MnuDump() const { return mnuDump_; }
  QAction* MnuExactSwitching() const { return mnuExactSwitching_; }
  QAction* MnuSteadyState() const { return mnuSteadyState_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void BuildMenus();
  void MakeCore();
  void Handle(const std::function<void()>& handler) override;
  void BackToCircuit() override;

  std::unique_ptr<FrmScoop> core_;
  EventPacer pacer_;
  int depth_ = 0;               // handlers running (a pass serves events from inside one)
  bool unloadPending_ = false;  // closed while a pass ran: made afresh when it has returned

  SurfaceWidget* plot_ = nullptr;
  std::array<QLineEdit*, 9> text1_{};
  std::array<QCheckBox*, 7> chkChan_{};
  std::array<QLabel*, 7> lblAC_{};
  std::array<QLabel*, 7> lblDMM_{};
  std::array<QLabel*, 7> lblNumber_{};
  std::array<uint32_t, 7> numberColour_{};
  QFrame* yError_ = nullptr;
  QLabel* lblTraceKop_ = nullptr;
  QLabel* lblFFT_ = nullptr;
  QComboBox* dm_ = nullptr;
  QFrame* lijn_ = nullptr;
  QFrame* marker_ = nullptr;
  std::array<QFrame*, 3> cursor_{};
  QLabel* lblCursors_ = nullptr;
  QLabel* lblVar_ = nullptr;
  QScrollBar* scrVar_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* label2_ = nullptr;
  QFrame* divError_ = nullptr;
  QLabel* calcTime_ = nullptr;
  QPushButton* trig_ = nullptr;
  QPushButton* cmdResume_ = nullptr;
  QPushButton* cmdClear_ = nullptr;
  QCheckBox* autoRetrace_ = nullptr;
  QCheckBox* chkErase_ = nullptr;
  QPushButton* cmdClose_ = nullptr;

  QAction* mnuCopyPlot_ = nullptr;
  QAction* mnuCopyTotals_ = nullptr;
  QAction* mnuCopyTraces_ = nullptr;
  QAction* mnuExportTraces_ = nullptr;
  QAction* mnuSaveLabelled_ = nullptr;
  QAction* mnuPrint_ = nullptr;
  QAction* mnuBack_ = nullptr;
  QAction* mnuDump_ = nullptr;
  QAction* mnuExactSwitching_ = nullptr;
  QAction* mnuSteadyState_ = nullptr;
};

}  // namespace cirvo
