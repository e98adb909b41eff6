// The generator setting dialog ("Generator setting") on the screen, for FrmGens1.
//
// The boxes are filled from the generator slot when the dialog is shown. They are not refilled
// at every repaint: a repaint happens whenever a field redraws itself, so refilling then would
// throw away what the user is typing.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "sources/frm_gens.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace cirvo {

class GensView : public QDialog {
 public:
  // resetVarScrollBars: "OK" on a variable DC source sets the Var scroll bars of the sweep
  // windows back to 0.
  explicit GensView(Model& m, std::function<void()> resetVarScrollBars = {},
                    QWidget* parent = nullptr);

  FrmGens1& Core() { return core_; }
  QLabel* Label1(int i) const { return label1_[size_t(i)]; }
  QLineEdit* Text1(int i) const { return text1_[size_t(i)]; }
  QPlainTextEdit* Text2() const { return text2_; }
  QLabel* Label2() const { return label2_; }
  QPushButton* CmdOK() const { return cmdOK_; }

  // Fills the dialog from the slot, as when it appears.
  void PaintFromSlot();
  void Mirror();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  FrmGens1 core_;
  std::array<QLabel*, 10> label1_{};
  std::array<QLineEdit*, 5> text1_{};  // 1..4
  QPlainTextEdit* text2_ = nullptr;
  QLabel* label2_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};

}  // namespace cirvo
