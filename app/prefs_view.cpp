#include "prefs_view.h"

#include <QCheckBox>
#include <QPushButton>

#include "dialog_widgets.h"
#include "qt_text.h"

namespace cirvo {

PrefsView::PrefsView(Model& m, Host& host, QWidget* parent) : QDialog(parent), core_(m, host) {
  dlg::MakeFixedDialog(this, core_.Caption);
  dlg::SetInnerSize(this, kDesignWidth, kDesignHeight);
  core_.Load();
  for (int i = 0; i < 7; ++i) {
    auto* box = new QCheckBox(ToQString(core_.Check[size_t(i)].Caption), this);
    dlg::Place(box, 240, 180 + 330 * i, 3000, 285);
    connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
      core_.Check[size_t(i)].Value = on ? 1 : 0;
      Mirror();
    });
    check_[size_t(i)] = box;
  }
  ok_ = new QPushButton(ToQString(core_.OkCaption), this);
  dlg::Place(ok_, 1200, 2580, 1095, 375);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] {
    core_.OkClick();
    accept();
  });
  Mirror();
  dlg::CentreOnOwner(this);
}

void PrefsView::Mirror() {
  setWindowTitle(ToQString(core_.Caption));
  for (int i = 0; i < 7; ++i) {
    dlg::SetCaption(check_[size_t(i)], core_.Check[size_t(i)].Caption);
    dlg::SetChecked(check_[size_t(i)], core_.Check[size_t(i)].Value != 0);
  }
}

void PrefsView::done(int result) {
  // Closing in any other way than "OK" (the close box, Escape) takes the boxes back too.
  if (core_.Visible) core_.Unload();
  QDialog::done(result);
}

}  // namespace cirvo
