// The about window with the circuit description (FrmInfo) on the screen. The main window keeps
// one of these: the Help menu shows it modally, a loaded circuit's description shows it without
// modality. The description goes back into the circuit when the window closes.
#pragma once

#include <QDialog>

#include "model/model.h"
#include "tools/frm_info.h"

class QLabel;
class QPlainTextEdit;

namespace cirvo {

class InfoView : public QDialog {
 public:
  static constexpr int kDesignWidth = 4710;  // inner size, twips
  static constexpr int kDesignHeight = 3030;

  InfoView(Model& m, QWidget* parent = nullptr);

  FrmInfo& Core() { return core_; }
  QPlainTextEdit* InfoField() const { return infoField_; }
  QLabel* Vers() const { return vers_; }
  QLabel* Licence() const { return licence_; }
  QLabel* Picture1() const { return picture1_; }

  // "About ..." in the Help menu: returns when the window has been closed.
  void ShowModal();
  // A circuit's description: shows the window (or brings it forward) and returns at once.
  void ShowModeless();

  void Mirror();
  void done(int result) override;

 private:
  FrmInfo core_;
  QLabel* picture1_ = nullptr;
  QLabel* vers_ = nullptr;
  QLabel* licence_ = nullptr;
  QPlainTextEdit* infoField_ = nullptr;
};

}  // namespace cirvo
