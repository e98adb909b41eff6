/*
 * Lays out the dialog's widgets from the core's captions and keeps the two in step. Typing goes
 * straight from a field into the core, while Mirror copies the core's texts back into the fields.
 * The OK button and the close box both end in done, which closes the core if it is still open.
 */
#include "timer_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "qt_text.h"
#include "view_widgets.h"

namespace cirvo {

TimerView::TimerView(Model& m, double timeStep, QWidget* parent) : QDialog(parent), core_(m) {
  view::MakeFixedDialog(this, core_.Caption);
  view::SetInnerSize(this, FrmTimer::kWidth, FrmTimer::kHeight);
  core_.Load(timeStep);

  QLabel* label4 = view::MakeLabel(this, core_.Label4.Caption, 240, 120, 5535, 975);
  label4->setWordWrap(true);
  label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view::FitToWidth(label4);
  // The rows lie at 1200, 1560 and 1920 twips and take fields 1 to 3; field 0 is the single one
  // below them.
  for (int i = 0; i < 3; ++i) {
    const double top = 1200 + 360 * i;
    QLabel* label3 = new QLabel(ToQString(core_.Label3[size_t(i)].Caption), this);
    label3->setFont(view::FormFont(9.75, true));
    view::Place(label3, 360, top);
    st_[size_t(i + 1)] = view::MakeField(this, 960, top, 3615, 285, 0, Qt::AlignHCenter);
  }
  view::MakeLabel(this, core_.Label1.Caption, 240, 2520);
  st_[0] = view::MakeField(this, 1440, 2520, 1335, 285, 0, Qt::AlignHCenter);
  for (int i = 0; i < 4; ++i) {
    // textEdited reports only the user's typing, so texts set by Mirror do not come back through
    // here.
    connect(st_[size_t(i)], &QLineEdit::textEdited, this,
            [this, i](const QString& text) { core_.ST[size_t(i)].Text = ToStdString(text); });
  }
  QLabel* label5 = view::MakeLabel(this, core_.Label5.Caption, 360, 2880, 3255, 615);
  label5->setWordWrap(true);
  label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view::FitToWidth(label5);
  cmdOK_ = new QPushButton(ToQString(core_.CmdOKCaption.Caption), this);
  view::Place(cmdOK_, 4320, 2880, 1215, 495);
  cmdOK_->setDefault(true);
  connect(cmdOK_, &QPushButton::clicked, this, [this] {
    core_.CmdOKClick();
    accept();
  });
  view::MakeLabel(this, core_.Label6.Caption, 240, 3840);
  lblDelta_ = view::MakeLabel(this, core_.lblDelta.Caption, 4440, 3840);
  Mirror();
  view::CentreOnOwner(this);
}

void TimerView::Mirror() {
  for (int i = 0; i < 4; ++i) view::SetText(st_[size_t(i)], core_.ST[size_t(i)].Text);
  view::SetCaption(lblDelta_, core_.lblDelta.Caption);
}

// QDialog's accept and reject both arrive here, so the Visible test keeps a core that has already
// closed from closing twice.
void TimerView::done(int result) {
  // The close box stores the texts just like "OK".
  if (core_.Visible) core_.Close();
  QDialog::done(result);
}

}  // namespace cirvo
