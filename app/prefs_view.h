// The preferences dialog ("Preferences") on the screen: seven check boxes and "OK" for FrmPrefs.
// However it closes, the boxes go back into Prefs and the settings store.
#pragma once

#include <QDialog>
#include <array>

#include "files/startup.h"

class QCheckBox;
class QPushButton;

namespace cirvo {

class PrefsView : public QDialog {
 public:
  static constexpr int kDesignWidth = 3480;  // inner size, twips
  static constexpr int kDesignHeight = 3120;

  PrefsView(Model& m, Host& host, QWidget* parent = nullptr);

  FrmPrefs& Core() { return core_; }
  QCheckBox* Check(int i) const { return check_[size_t(i)]; }
  QPushButton* Ok() const { return ok_; }

  void Mirror();
  void done(int result) override;

 private:
  FrmPrefs core_;
  std::array<QCheckBox*, 7> check_{};
  QPushButton* ok_ = nullptr;
};

}  // namespace cirvo
