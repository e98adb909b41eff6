// The preferences dialog ("Preferences") on the screen: seven check boxes, "OK" and the scale of
// all windows for FrmPrefs.
// However it closes, the boxes go back into Prefs and the settings store.
#pragma once

#include <QDialog>
#include <array>

#include "files/startup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace cirvo {

class PrefsView : public QDialog {
 public:
  static constexpr int kDesignWidth = 3480;  // inner size, twips
  static constexpr int kDesignHeight = 3120;
  // The scale control sits in a column of its own to the right of the design area.
  static constexpr int kScaleLeft = 3480;
  static constexpr int kScaleWidth = 2700;

  PrefsView(Model& m, Host& host, QWidget* parent = nullptr);

  FrmPrefs& Core() { return core_; }
  QCheckBox* Check(int i) const { return check_[size_t(i)]; }
  QPushButton* Ok() const { return ok_; }
  QComboBox* Scale() const { return scale_; }
  QLabel* ScaleCaption() const { return scaleCaption_; }
  QLabel* ScaleNote() const { return scaleNote_; }

  void Mirror();
  void done(int result) override;

 private:
  FrmPrefs core_;
  std::array<QCheckBox*, 7> check_{};
  QPushButton* ok_ = nullptr;
  QComboBox* scale_ = nullptr;
  QLabel* scaleCaption_ = nullptr;
  QLabel* scaleNote_ = nullptr;
};

}  // namespace cirvo
