// The switch timer dialog ("Switch Timer") on the screen, for FrmTimer. However it closes, the
// four texts are stored in the sweep settings.
#pragma once

#include <QDialog>
#include <array>

#include "sources/frm_timer.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace cirvo {

class TimerView : public QDialog {
 public:
  // timeStep: the present calculation step of the time sweep, seconds.
  TimerView(Model& m, double timeStep, QWidget* parent = nullptr);

  FrmTimer& Core() { return core_; }
  QLineEdit* ST(int i) const { return st_[size_t(i)]; }
  QLabel* LblDelta() const { return lblDelta_; }
  QPushButton* CmdOK() const { return cmdOK_; }

  void Mirror();
  void done(int result) override;

 private:
  FrmTimer core_;
  std::array<QLineEdit*, 4> st_{};
  QLabel* lblDelta_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};

}  // namespace cirvo
