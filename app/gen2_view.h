// The waveform editor ("Wave Generator Setup") on the screen, for FrmGen2: the plot WavePlot
// drawn on with the mouse, the two axis fields, the five buttons with their 300 ms repeat timer
// while one is held, and the File and Manipulate menus.
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "sources/frm_gen2.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace cirvo {

class SurfaceWidget;

class Gen2View : public QDialog {
 public:
  Gen2View(Model& m, Host& host, QWidget* parent = nullptr);
  ~Gen2View() override;

  FrmGen2& Core() { return *core_; }
  SurfaceWidget* WavePlot() const { return plot_; }
  QLineEdit* TxtYdiv() const { return txtYdiv_; }
  QLineEdit* TxtPeriod() const { return txtPeriod_; }
  QLabel* LblY() const { return lblY_; }
  QLabel* LblFreq() const { return lblFreq_; }
  QPushButton* Command1(int i) const { return command1_[size_t(i)]; }
  QTimer& Tmr() { return tmr_; }
  QMenuBar* MenuBar() const { return menuBar_; }
  // File: 0 New, 1 Import, 2 Last sweep, 3 Export, 4 Print, 5 Close Window;
  // Manipulate: 0 Undo, 1 90 deg, 2 180 deg, 3 Two cycles.
  QAction* FileAction(int i) const { return fileActions_[size_t(i)]; }
  QAction* ManipulateAction(int i) const { return manipulateActions_[size_t(i)]; }

  // The constructor opens the editor on track m.WaveTrack for slot m.EditGen.
  void Mirror();
  void done(int result) override;

 private:
  void Build();
  void BuildMenus();
  // Runs a handler of the core, shows its result and follows its timer and its closing.
  void Handle(const std::function<void()>& handler);

  Model& m_;
  SurfaceWidget* plot_ = nullptr;
  std::unique_ptr<FrmGen2> core_;
  QTimer tmr_;
  QMenuBar* menuBar_ = nullptr;
  QLineEdit* txtYdiv_ = nullptr;
  QLineEdit* txtPeriod_ = nullptr;
  QLabel* lblY_ = nullptr;
  QLabel* lblFreq_ = nullptr;
  std::array<QPushButton*, 5> command1_{};
  std::array<QAction*, 6> fileActions_{};
  std::array<QAction*, 4> manipulateActions_{};
  bool closing_ = false;
};

}  // namespace cirvo
