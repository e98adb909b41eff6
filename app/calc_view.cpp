/*
 * Shows the resonance calculator as a fixed-size dialog whose captions, positions and field limits
 * are read from core_. An edit or a click goes first to the matching handler of the core, and
 * Mirror() then copies the core's state back into the widgets. The core therefore holds the truth,
 * and the widgets only display it.
 */
#include "calc_view.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "qt_text.h"
#include "view_widgets.h"

namespace cirvo {

namespace {

constexpr uint32_t kCyan = 0xFFFF00;  // 0x00BBGGRR

// Returns the widget it places, so that creating, placing and storing one fits in a single
// expression.
template <class Widget>
Widget* Placed(Widget* w, const Rect& at) {
  view::Place(w, at.Left, at.Top, at.Width, at.Height);
  return w;
}

}  // namespace

CalcView::CalcView(QWidget* parent) : QDialog(parent) {
  view::MakeFixedDialog(this, core_.Caption);
  view::SetInnerSize(this, kDesignWidth, kDesignHeight);
  core_.Load();

  lblkop_ = Placed(new QLabel(ToQString(core_.Lblkop.Caption), this), core_.Lblkop.Pos);
  view::FitToWidth(lblkop_);
  rlLabel_ = Placed(new QLabel(ToQString(core_.RLlabel.Caption), this), core_.RLlabel.Pos);
  rlLabel_->setFont(view::FormFont(12, true, "Times New Roman"));
  rlLabel_->setCursor(Qt::PointingHandCursor);
  view::OnClick(rlLabel_, [this] {
    core_.RLlabelClick();
    Mirror();
  });
  auto* clabel = new QLabel(ToQString(core_.Clabel.Caption), this);
  clabel->setFont(view::FormFont(12, true, "Times New Roman"));
  Placed(clabel, core_.Clabel.Pos);
  auto* flabel = new QLabel(ToQString(core_.Flabel.Caption), this);
  flabel->setFont(view::FormFont(14.25, false, "Times New Roman"));
  Placed(flabel, core_.Flabel.Pos);

  for (int i = 0; i < 2; ++i) {
    const TextBox& box = core_.InField[size_t(i)];
    inField_[size_t(i)] = view::MakeField(this, box.Pos.Left, box.Pos.Top, box.Pos.Width,
                                          box.Pos.Height, box.MaxLength, Qt::AlignLeft);
    // The new text is stored before the handler runs, since InFieldChange() is told only which
    // field changed, not what is in it.
    connect(inField_[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      core_.InField[size_t(i)].Text = ToStdString(text);
      core_.InFieldChange(i);
      Mirror();
    });
    const FrmCalc::OptionButton& lock = core_.BtnLock[size_t(i)];
    btnLock_[size_t(i)] = Placed(new QRadioButton(ToQString(lock.Caption), this), lock.Pos);
    btnLock_[size_t(i)]->setAutoExclusive(false);  // the core decides which one is selected
    // With auto-exclusion off, a click toggles the button by itself; the Mirror() that follows
    // puts it back to whatever the core decided.
    connect(btnLock_[size_t(i)], &QRadioButton::clicked, this, [this, i] {
      core_.BtnLockClick(i);
      Mirror();
    });
  }

  auto* line1 = new QFrame(this);
  line1->setFrameShape(QFrame::NoFrame);
  line1->setAutoFillBackground(true);
  QPalette palette = line1->palette();
  palette.setColor(QPalette::Window, ToQColor(kCyan));
  line1->setPalette(palette);
  // At 15 twips to the pixel this is x 14, y 77 - 1 = 76, 147 wide and 2 high, so the line
  // straddles its nominal position.
  line1->setGeometry(view::Px(210), view::Px(1155) - 1, view::Px(2415 - 210), 2);

  const TextBox& f = core_.FreqField;
  freqField_ = view::MakeField(this, f.Pos.Left, f.Pos.Top, f.Pos.Width, f.Pos.Height, f.MaxLength,
                               Qt::AlignLeft);
  connect(freqField_, &QLineEdit::textEdited, this, [this](const QString& text) {
    core_.FreqField.Text = ToStdString(text);
    core_.FreqFieldChange();
    Mirror();
  });
  Mirror();
  view::CentreOnOwner(this);
}

// Copying back cannot start the handlers again, because textEdited and clicked fire for the user's
// actions and not for values set by code.
void CalcView::Mirror() {
  view::SetCaption(lblkop_, core_.Lblkop.Caption);
  view::SetCaption(rlLabel_, core_.RLlabel.Caption);
  for (int i = 0; i < 2; ++i) {
    view::SetText(inField_[size_t(i)], core_.InField[size_t(i)].Text);
    view::SetChecked(btnLock_[size_t(i)], core_.BtnLock[size_t(i)].Value);
  }
  view::SetText(freqField_, core_.FreqField.Text);
}

}  // namespace cirvo
