#include "info_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

#include "qt_text.h"
#include "view_widgets.h"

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
  view::MakeFixedDialog(this, core_.Caption);
  view::SetInnerSize(this, kDesignWidth, kDesignHeight);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  // A forced background forces its text colour too, or a dark desktop theme's light text
  // would stand on the grey.
  palette.setColor(QPalette::Window, ToQColor(kGrey));
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);

  picture1_ = new QLabel(this);
  picture1_->setPixmap(Logo(m.ProgramFolder));
  view::Place(picture1_, 360, 240);  // sized to its picture

  auto* label1 = new QLabel(ToQString(core_.Label1.Caption), this);
  label1->setFont(view::FormFont(27.75, true, "Times New Roman"));
  view::Place(label1, 2160, 120, 2055, 615);
  vers_ = view::MakeLabel(this, core_.Vers.Caption, 2040, 720, 2655, 255);
  licence_ = view::MakeLabel(this, core_.Licence.Caption, 2040, 1000, 2655, 540);
  licence_->setWordWrap(true);
  licence_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* label2 = new QLabel(ToQString(core_.Label2.Caption), this);
  label2->setFont(view::FormFont(9.75, true, "Times New Roman"));
  view::Place(label2, 120, 1560, 1695, 330);

  infoField_ = new QPlainTextEdit(this);
  infoField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  infoField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  infoField_->setAutoFillBackground(true);
  QPalette white = infoField_->palette();
  white.setColor(QPalette::Base, Qt::white);
  white.setColor(QPalette::Text, Qt::black);
  infoField_->setPalette(white);
  view::Place(infoField_, 105, 1800, 4530, 1170);
  // The description is kept in the core as typed; it is taken back only at closing.
  connect(infoField_, &QPlainTextEdit::textChanged, this, [this] {
    if (!infoField_->isReadOnly()) core_.InfoField.Text = ToStdString(infoField_->toPlainText());
  });
  Mirror();
}

void InfoView::ShowModal() {
  if (isVisible() && !isModal()) {
    // Open without modality over the same circuit: it becomes the modal about box.
    hide();
  }
  core_.ShowModal();
  Mirror();
  view::CentreOnOwner(this);
  setModal(true);
  exec();
}

void InfoView::ShowModeless() {
  core_.ShowModeless();
  Mirror();
  if (!isVisible()) {
    view::CentreOnOwner(this);
    setModal(false);
    show();
  }
  raise();
}

void InfoView::Mirror() {
  setWindowTitle(ToQString(core_.Caption));
  view::SetCaption(vers_, core_.Vers.Caption);
  infoField_->setReadOnly(core_.InfoField.ReadOnly);
  infoField_->setToolTip(ToQString(core_.InfoField.ToolTip));
  // Looking for word boundaries in a long run of letters costs time growing with its square.
  infoField_->setWordWrapMode(core_.InfoField.ReadOnly ? QTextOption::WrapAnywhere
                                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
  view::SetText(infoField_, core_.InfoField.Text);
}

void InfoView::done(int result) {
  core_.Unload();
  Mirror();
  QDialog::done(result);
}

}  // namespace cirvo
