// The frequency window ("Frequency Sweep") on the screen: the widgets of FrmFreq at their
// positions, each event handed to FrmFreq, and the controls copied back after every handler
// and before every event service inside a running sweep.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "freq/frm_freq.h"
#include "model/model.h"
#include "surface_widget.h"
#include "sweep_view.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace cirvo {

class FreqView : public SweepView {
 public:
  // The inner size of the window, twips.
  static constexpr int kDesignWidth = 8955;
  static constexpr int kDesignHeight = 5490;

  FreqView(Model& m, Host& host, QWidget* owner = nullptr);
  ~FreqView() override;

  FrmFreq& Core() { return *core_; }

  // Shows the window as the circuit window's Sweep menu does: load on first use, activation
  // (which sweeps). False when the window hid itself again because of a status code.
  bool ShowFromMenu();
  // Hides the window without running any of its handlers (loading another circuit, quitting).
  void CloseWindow();

  // Copies the controls of FrmFreq into the widgets.
  void Mirror();

  // --- widgets, for the tests ---
  SurfaceWidget* PlotArea() const { return plot_; }
  SurfaceWidget* SFdata() const { return sfData_; }
  SurfaceWidget* SFFresult() const { return sffResult_; }
  SurfaceWidget* TsData() const { return tsData_; }
  QLineEdit* Text1(int i) const { return text1_[size_t(i)]; }
  QLineEdit* SingFreq() const { return singFreq_; }
  QLineEdit* SomeFreq() const { return someFreq_; }
  QLabel* LblSomeFreq() const { return lblSomeFreq_; }
  QGroupBox* FrameSingF() const { return frameSingF_; }
  QGroupBox* SomeFFrame() const { return someFFrame_; }
  QGroupBox* TsFrame() const { return tsFrame_; }
  QPushButton* CmdSweep() const { return cmdSweep_; }
  QPushButton* CmdCircuit() const { return cmdCircuit_; }
  QRadioButton* OptYscale(int i) const { return optYscale_[size_t(i)]; }
  QRadioButton* OptSweep(int i) const { return optSweep_[size_t(i)]; }
  QFrame* Marker() const { return marker_; }
  QFrame* CursorLine(int k) const { return cursor_[size_t(k)]; }
  QLabel* LblCursors() const { return lblCursors_; }
  QScrollBar* ScrVar() const { return scrVar_; }
  QCheckBox* ChkAdd() const { return chkAdd_; }
  QAction* MnuCopyPlot() const { return mnuCopyPlot_; }
  QAction* MnuExportCurves() const { return mnuExportCurves_; }
  QAction* MnuSaveLabelled() const { return mnuSaveLabelled_; }
  QAction* MnuPrint() const { return mnuPrint_; }
  QAction* MnuBack() const { return mnuBack_; }
  QAction* MnuSingleFreq() const { return mnuSingleFreq_; }
  QAction* MnuSomeFreq() const { return mnuSomeFreq_; }
  QAction* MnuCoefficients() const { return mnuCoefficients_; }
  // The note shown while the curves are computed directly ("" when hidden).
  std::string Notice() const;

 private:
  void Build();
  void BuildTables();
  void BuildMenus();
  void Handle(const std::function<void()>& handler) override;
  void BackToCircuit() override;

  std::unique_ptr<FrmFreq> core_;
  bool typing_ = false;  // the handler runs for an edit of one of the window's fields

  SurfaceWidget* plot_ = nullptr;
  SurfaceWidget* sfData_ = nullptr;
  SurfaceWidget* sffResult_ = nullptr;
  SurfaceWidget* tsData_ = nullptr;
  std::array<QLineEdit*, 9> text1_{};
  QLabel* label5_ = nullptr;
  QLabel* label8_ = nullptr;
  QLabel* label15_ = nullptr;
  QLabel* lblerrm_ = nullptr;
  std::array<QLabel*, 6> lblCh_{};
  std::array<QRadioButton*, 3> optYscale_{};
  std::array<QRadioButton*, 2> optSweep_{};
  QGroupBox* frmVar_ = nullptr;
  QLabel* lblVar_ = nullptr;
  QScrollBar* scrVar_ = nullptr;
  QCheckBox* chkAdd_ = nullptr;
  QFrame* marker_ = nullptr;
  std::array<QFrame*, 3> cursor_{};
  QLabel* lblCursors_ = nullptr;
  QPushButton* cmdSweep_ = nullptr;
  QPushButton* cmdCircuit_ = nullptr;

  QGroupBox* tsFrame_ = nullptr;
  QLabel* lBlRange_ = nullptr;
  QGroupBox* frameSingF_ = nullptr;
  QLineEdit* singFreq_ = nullptr;
  QGroupBox* someFFrame_ = nullptr;
  QLineEdit* someFreq_ = nullptr;
  QLabel* lblSomeFreq_ = nullptr;

  QAction* mnuCopyPlot_ = nullptr;
  QAction* mnuExportCurves_ = nullptr;
  QAction* mnuSaveLabelled_ = nullptr;
  QAction* mnuPrint_ = nullptr;
  QAction* mnuBack_ = nullptr;
  QAction* mnuSingleFreq_ = nullptr;
  QAction* mnuSomeFreq_ = nullptr;
  QAction* mnuCoefficients_ = nullptr;
};

}  // namespace cirvo
