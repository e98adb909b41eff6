// The resonance calculator ("Resonance calculator") on the screen, for FrmCalc. Only the user's
// own edits reach the core (textEdited): the core runs the change handlers of the fields it
// rewrites itself.
#pragma once

#include <QDialog>
#include <array>

#include "tools/frm_calc.h"

class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace cirvo {

class CalcView : public QDialog {
 public:
  static constexpr int kDesignWidth = 2655;  // inner size, twips
  static constexpr int kDesignHeight = 1755;

  explicit CalcView(QWidget* parent = nullptr);

  FrmCalc& Core() { return core_; }
  QLineEdit* InField(int i) const { return inField_[size_t(i)]; }
  QLineEdit* FreqField() const { return freqField_; }
  QLabel* RLlabel() const { return rlLabel_; }
  QLabel* Lblkop() const { return lblkop_; }
  QRadioButton* BtnLock(int i) const { return btnLock_[size_t(i)]; }

  void Mirror();

 private:
  FrmCalc core_;
  QLabel* lblkop_ = nullptr;
  QLabel* rlLabel_ = nullptr;
  std::array<QLineEdit*, 2> inField_{};
  std::array<QRadioButton*, 2> btnLock_{};
  QLineEdit* freqField_ = nullptr;
};

}  // namespace cirvo
