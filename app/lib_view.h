// The library dialog ("Library") on the screen, for FrmLib: the entry's name, its symbol in the
// picture `small`, "<" and ">" on a grey bar, "Erase", "Add", "Use" and the message line.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "files/frm_lib.h"

class QLabel;
class QPushButton;

namespace cirvo {

class SurfaceWidget;

class LibView : public QDialog, private LibraryView {
 public:
  static constexpr int kDesignWidth = 2940;  // inner size, twips
  static constexpr int kDesignHeight = 1875;

  // refreshInstancePicture(k) makes the symbol of subcircuit k the picture of its instances on
  // the canvas (the main window's image list). The library is opened at libraryPath, or where
  // the core finds it when that is empty.
  LibView(Model& m, Host& host, std::function<void(int)> refreshInstancePicture,
          const std::string& libraryPath = "", QWidget* parent = nullptr);
  ~LibView() override;

  FrmLib& Core() { return core_; }
  SurfaceWidget* Small() const { return small_; }
  QLabel* Kop() const { return kop_; }
  QLabel* LblFout() const { return lblFout_; }
  QPushButton* Command1(int i) const { return command1_[size_t(i)]; }
  QPushButton* CmdErase() const { return cmdErase_; }
  QPushButton* CmdAdd() const { return cmdAdd_; }
  QPushButton* CmdUse() const { return cmdUse_; }

  void Mirror();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // LibraryView
  void PutPicture(int sub) override;
  void ClearSymbol() override;
  void RefreshInstancePicture(int k) override;
  void CloseDialog() override;

  void Handle(const std::function<void()>& handler);

  Model& m_;
  std::function<void(int)> refreshInstancePicture_;
  FrmLib core_;
  QLabel* kop_ = nullptr;
  QLabel* lblFout_ = nullptr;
  SurfaceWidget* small_ = nullptr;
  std::array<QPushButton*, 2> command1_{};
  QPushButton* cmdErase_ = nullptr;
  QPushButton* cmdAdd_ = nullptr;
  QPushButton* cmdUse_ = nullptr;
  bool closing_ = false;
};

}  // namespace cirvo
