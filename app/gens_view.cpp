/*
 * Builds the generator setting dialog and keeps its widgets in step with core_, which holds the
 * values and does the work. Typing flows from the boxes into core_ through the connected signals;
 * Mirror copies captions, texts and visibility the other way. Showing the dialog runs
 * PaintFromSlot, where core_.Paint has to come before Mirror so that the boxes get the new values.
 * OK goes through core_.CmdOKClick, and both accept and reject end in done.
 */
#include "gens_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "qt_text.h"
#include "view_widgets.h"

namespace cirvo {

namespace {

// Top edges of the four setting rows: they lie 360 apart and the boxes are 285 high, which leaves
// 75 between them.
constexpr double kRowTop[4] = {840, 1200, 1560, 1920};

// A list kept with CR LF line ends, as the box shows it (line feeds only).
std::string LinesForBox(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // A CR before LF is dropped and its LF is copied on the next turn; a lone CR becomes a line
  // feed. So "a\r\nb\rc" gives "a\nb\nc".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

}  // namespace

GensView::GensView(Model& m, std::function<void()> resetVarScrollBars, QWidget* parent)
    : QDialog(parent), core_(m) {
  core_.ResetVarScrollBars = std::move(resetVarScrollBars);
  view::MakeFixedDialog(this, core_.Caption);
  view::SetInnerSize(this, FrmGens1::kWidth, FrmGens1::kHeight);

  label1_[0] = view::MakeLabel(this, "", 120, 120, 3135, 375);
  label1_[0]->setFont(view::FormFont(12, true, "Times New Roman"));
  label1_[0]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label1_[1] = view::MakeLabel(this, "", 240, 480, 3015, 255);
  label1_[1]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  for (int a = 1; a <= 4; ++a) {
    const double top = kRowTop[a - 1];
    // Row a has label a + 1 on its left and a + 5 on its right: labels 2 and 6 for row 1, 5 and 9
    // for row 4. text1_[0] stays null.
    label1_[size_t(a + 1)] = view::MakeLabel(this, "", 720, top, 900, 285);
    label1_[size_t(a + 1)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1_[size_t(a + 5)] = view::MakeLabel(this, "", 2640, top, 690, 285);
    label1_[size_t(a + 5)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text1_[size_t(a)] = view::MakeField(this, 1680, top, 855, 285, core_.Text1[size_t(a)].MaxLength,
                                        Qt::AlignHCenter);
    // textEdited fires for the user's typing but not for setText, so filling a box from core_ does
    // not come back as an edit.
    connect(text1_[size_t(a)], &QLineEdit::textEdited, this,
            [this, a](const QString& text) { core_.Text1[size_t(a)].Text = ToStdString(text); });
  }
  text2_ = new QPlainTextEdit(this);
  text2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text2_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view::Place(text2_, 120, 360, 735, 2415);
  // textChanged is not limited to typing, so filling the box can also write core_.Text2.Text, then
  // with bare line feeds.
  connect(text2_, &QPlainTextEdit::textChanged, this,
          [this] { core_.Text2.Text = ToStdString(text2_->toPlainText()); });
  label2_ = view::MakeLabel(this, "", 2760, 2400);
  cmdOK_ = new QPushButton(ToQString(core_.CmdOKCaption.Caption), this);
  view::Place(cmdOK_, 960, 2400, 1455, 375);
  cmdOK_->setDefault(true);
  connect(cmdOK_, &QPushButton::clicked, this, [this] {
    core_.CmdOKClick();
    Mirror();
    accept();
  });
  core_.Load();
}

void GensView::showEvent(QShowEvent* event) {
  PaintFromSlot();
  QDialog::showEvent(event);
}

void GensView::PaintFromSlot() {
  core_.Paint();
  Mirror();
  view::CentreOnOwner(this);
}

// Replaces what the boxes show with the texts in core_, so an edit survives only because the
// signals have already stored it there.
void GensView::Mirror() {
  setWindowTitle(ToQString(core_.Caption));
  for (int i = 0; i < 10; ++i) {
    view::SetCaption(label1_[size_t(i)], core_.Label1[size_t(i)].Caption);
    view::SetShown(label1_[size_t(i)], core_.Label1[size_t(i)].Visible);
  }
  for (int a = 1; a <= 4; ++a) {
    view::SetText(text1_[size_t(a)], core_.Text1[size_t(a)].Text);
    view::SetShown(text1_[size_t(a)], core_.Text1[size_t(a)].Visible);
  }
  // The list box lies over the left ends of the labels, as a box does over labels.
  view::SetText(text2_, LinesForBox(core_.Text2.Text));
  view::SetShown(text2_, core_.Text2.Visible);
  text2_->raise();
  view::SetCaption(label2_, core_.Label2.Caption);
  view::SetCaption(cmdOK_, core_.CmdOKCaption.Caption);
}

void GensView::done(int result) {
  // Any other way of closing keeps the slot's settings as they were.
  if (core_.Visible) core_.Close();
  QDialog::done(result);
}

}  // namespace cirvo
