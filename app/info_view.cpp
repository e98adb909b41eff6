#include "info_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

#include "dialog_widgets.h"
#include "qt_text.h"

namespace cirvo {

namespace {

constexpr uint32_t kGrey = 0xC0C0C0;

// The program's logo beside the program (its data folder); empty when it is missing.
QPixmap Logo(const std::string& programFolder) {
  const QString folder =
      programFolder.empty() ? QCoreApplication::applicationDirPath() : ToQString(programFolder);
  QPixmap logo(folder + "/icons/cirvo.png");
  return logo;
}

}  // namespace

InfoView::InfoView(Model& m, QWidget* parent) : QDialog(parent), core_(m) {
  dlg::MakeFixedDialog(this, core_.Caption);
  dlg::SetInnerSize(this, kDesignWidth, kDesignHeight);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(kGrey));
  setPalette(palette);

  picture1_ = new QLabel(this);
  picture1_->setPixmap(Logo(m.ProgramFolder));
  dlg::Place(picture1_, 360, 240);  // sized to its picture

  auto* label1 = new QLabel(ToQString(core_.Label1.Caption), this);
  label1->setFont(dlg::DialogFont(27.75, true, "Times New Roman"));
  dlg::Place(label1, 2160, 120, 2055, 615);
  vers_ = dlg::MakeLabel(this, core_.Vers.Caption, 2040, 720, 2655, 255);
  auto* label2 = new QLabel(ToQString(core_.Label2.Caption), this);
  label2->setFont(dlg::DialogFont(9.75, true, "Times New Roman"));
  dlg::Place(label2, 120, 1560, 1695, 330);

  infoField_ = new QPlainTextEdit(this);
  infoField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  infoField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  infoField_->setAutoFillBackground(true);
  QPalette white = infoField_->palette();
  white.setColor(QPalette::Base, Qt::white);
  infoField_->setPalette(white);
  dlg::Place(infoField_, 105, 1800, 4530, 1170);
  // The description is kept in the core as typed; it is taken back only at closing.
  connect(infoField_, &QPlainTextEdit::textChanged, this,
          [this] { core_.InfoField.Text = ToStdString(infoField_->toPlainText()); });
  Mirror();
}

void InfoView::ShowModal() {
  if (isVisible() && !isModal()) {
    // Open without modality over the same circuit: it becomes the modal about box.
    hide();
  }
  core_.ShowModal();
  Mirror();
  dlg::CentreOnOwner(this);
  setModal(true);
  exec();
}

void InfoView::ShowModeless() {
  core_.ShowModeless();
  Mirror();
  if (!isVisible()) {
    dlg::CentreOnOwner(this);
    setModal(false);
    show();
  }
  raise();
}

void InfoView::Mirror() {
  setWindowTitle(ToQString(core_.Caption));
  dlg::SetCaption(vers_, core_.Vers.Caption);
  dlg::SetText(infoField_, core_.InfoField.Text);
}

void InfoView::done(int result) {
  core_.Unload();
  Mirror();
  QDialog::done(result);
}

}  // namespace cirvo
