/*
 * Builds the dialog from the captions, positions and values held in the core, then keeps the two
 * in step. Input goes from a widget's signal into the core, and Mirror copies the core's state
 * back where a click may change other controls. The core is held by reference, so it must outlive
 * the dialog and still has the choice after the dialog closes.
 */
#include "spice_export_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "qt_text.h"
#include "view_widgets.h"

namespace cirvo {

namespace {

template <typename W>
W* Placed(W* w, const Rect& pos) {
  view::Place(w, pos.Left, pos.Top, pos.Width, pos.Height);
  return w;
}

}  // namespace

SpiceExportView::SpiceExportView(FrmSpiceExport& core, Host& host, QWidget* parent)
    : QDialog(parent), core_(core), host_(host) {
  view::MakeFixedDialog(this, core_.Caption);
  view::SetInnerSize(this, FrmSpiceExport::kWidth, FrmSpiceExport::kHeight);
  const Label& analysis = core_.LblAnalysis;
  view::MakeLabel(this, analysis.Caption, analysis.Pos.Left, analysis.Pos.Top, analysis.Pos.Width,
                  analysis.Pos.Height);
  optTransient_ =
      Placed(new QRadioButton(ToQString(core_.OptTransient.Caption), this), core_.OptTransient.Pos);
  optAc_ = Placed(new QRadioButton(ToQString(core_.OptAc.Caption), this), core_.OptAc.Pos);
  // Radio buttons with one parent exclude each other by default, and Qt then refuses to uncheck
  // the checked one. With that off, the core alone decides which is on, and Mirror can set both
  // freely, even after a click has toggled the chosen one off.
  for (QRadioButton* option : {optTransient_, optAc_}) option->setAutoExclusive(false);
  connect(optTransient_, &QRadioButton::clicked, this, [this] {
    core_.OptAnalysisClick(0);
    Mirror();
  });
  connect(optAc_, &QRadioButton::clicked, this, [this] {
    core_.OptAnalysisClick(1);
    Mirror();
  });
  chkHeld_ = Placed(new QCheckBox(ToQString(core_.ChkHeld.Caption), this), core_.ChkHeld.Pos);
  connect(chkHeld_, &QCheckBox::clicked, this, [this](bool on) { core_.ChkHeld.Value = on; });
  const Label& passes = core_.LblPasses;
  lblPasses_ = view::MakeLabel(this, passes.Caption, passes.Pos.Left, passes.Pos.Top,
                               passes.Pos.Width, passes.Pos.Height);
  const Rect& field = core_.TxtPasses.Pos;
  txtPasses_ = view::MakeField(this, field.Left, field.Top, field.Width, field.Height,
                               core_.TxtPasses.MaxLength, Qt::AlignHCenter);
  // textEdited comes from typing only, not from the setText of a program, so Mirror can write the
  // field without a signal coming back here.
  connect(txtPasses_, &QLineEdit::textEdited, this,
          [this](const QString& text) { core_.TxtPasses.Text = ToStdString(text); });
  cmdOK_ =
      Placed(new QPushButton(ToQString(core_.CmdOKCaption.Caption), this), core_.CmdOKCaption.Pos);
  cmdOK_->setDefault(true);
  // A refused choice keeps the dialog open, and Mirror then carries out a focus request if the
  // core has made one.
  connect(cmdOK_, &QPushButton::clicked, this, [this] {
    if (core_.CmdOKClick(host_))
      accept();
    else
      Mirror();
  });
  cmdCancel_ = Placed(new QPushButton(ToQString(core_.CmdCancelCaption.Caption), this),
                      core_.CmdCancelCaption.Pos);
  connect(cmdCancel_, &QPushButton::clicked, this, [this] {
    core_.CmdCancelClick();
    reject();
  });
  Mirror();
  view::CentreOnOwner(this);
}

void SpiceExportView::Mirror() {
  view::SetChecked(optTransient_, core_.OptTransient.Value);
  view::SetChecked(optAc_, core_.OptAc.Value);
  view::SetChecked(chkHeld_, core_.ChkHeld.Value);
  const bool transient = core_.TransientChoicesEnabled();
  chkHeld_->setEnabled(transient);
  lblPasses_->setEnabled(transient);
  txtPasses_->setEnabled(core_.TxtPasses.Enabled);
  view::SetText(txtPasses_, core_.TxtPasses.Text);
  // The request is served once: without clearing it, each later Mirror would pull the focus back
  // to this field and select its text again.
  if (core_.TxtPasses.FocusRequested) {
    core_.TxtPasses.FocusRequested = false;
    txtPasses_->setFocus();
    txtPasses_->selectAll();
  }
}

}  // namespace cirvo
