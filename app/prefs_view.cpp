/*
 * Builds the dialog's widgets around core_, which holds the settings, and keeps the two in step. A
 * user action is first written into core_, then Mirror copies the state of core_ back into the
 * widgets, so core_ decides what is shown. The constructor loads core_ before it reads captions
 * and scale items from it. Closing by any route passes through done, which unloads core_ if it is
 * still visible.
 */
#include "prefs_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "program_scale.h"
#include "qt_text.h"
#include "view_widgets.h"

namespace cirvo {

PrefsView::PrefsView(Model& m, Host& host, QWidget* parent) : QDialog(parent), core_(m, host) {
  view::MakeFixedDialog(this, core_.Caption);
  view::SetInnerSize(this, kDesignWidth + kScaleWidth, kDesignHeight);
  core_.ScaleInUse = ScaleInUsePercent();
  core_.Load();
  for (int i = 0; i < 7; ++i) {
    auto* box = new QCheckBox(ToQString(core_.Check[size_t(i)].Caption), this);
    // Rows are 330 twips apart: the last box (i = 6) starts at 180 + 1980 = 2160 and ends at 2445,
    // above the OK button at 2580.
    view::Place(box, 240, 180 + 330 * i, 3000, 285);
    connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
      core_.Check[size_t(i)].Value = on ? 1 : 0;
      Mirror();
    });
    check_[size_t(i)] = box;
  }
  // The scale of all windows, to the right of the check boxes.
  scaleCaption_ = view::MakeLabel(this, core_.ScaleCaption, kScaleLeft, 180);
  scale_ = new QComboBox(this);
  for (const std::string& item : core_.ScaleItems) scale_->addItem(ToQString(item));
  view::Place(scale_, kScaleLeft, 480, 1500, 315);
  scale_->setAccessibleName(ToQString(core_.ScaleCaption));
  // Qt emits activated only for a choice by the user, so setting the index in Mirror does not come
  // back into ScaleClick.
  connect(scale_, &QComboBox::activated, this, [this](int index) {
    core_.ScaleClick(index);
    Mirror();
  });
  scaleNote_ = view::MakeLabel(this, core_.ScaleNote, kScaleLeft, 900, 2400, 900);
  scaleNote_->setWordWrap(true);
  scaleNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ok_ = new QPushButton(ToQString(core_.OkCaption), this);
  view::Place(ok_, 1200, 2580, 1095, 375);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // Must come before accept(), which leads into done() and its test of core_.Visible.
    core_.OkClick();
    accept();
  });
  // Mirror uses the widget pointers without a null test, so it waits until all of them exist.
  Mirror();
  view::CentreOnOwner(this);
}

void PrefsView::Mirror() {
  setWindowTitle(ToQString(core_.Caption));
  for (int i = 0; i < 7; ++i) {
    view::SetCaption(check_[size_t(i)], core_.Check[size_t(i)].Caption);
    view::SetChecked(check_[size_t(i)], core_.Check[size_t(i)].Value != 0);
  }
  if (scale_->currentIndex() != core_.ScaleIndex) {
    QSignalBlocker block(scale_);
    scale_->setCurrentIndex(core_.ScaleIndex);
  }
  view::SetShown(scaleNote_, core_.ScaleNoteVisible);
}

void PrefsView::done(int result) {
  // Closing in any other way than "OK" (the close box, Escape) takes the boxes back too.
  if (core_.Visible) core_.Unload();
  QDialog::done(result);
}

}  // namespace cirvo
