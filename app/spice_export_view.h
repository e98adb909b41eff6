// The dialog of "Export SPICE Netlist..." on the screen, for FrmSpiceExport: transient or AC,
// held or not, the passes. "Export..." closes it when the choice holds; the close box and
// "Cancel" export nothing.
#pragma once

#include <QDialog>

#include "platform/host.h"
#include "spice/frm_spice_export.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cirvo {

class SpiceExportView : public QDialog {
 public:
  // core has been loaded (FrmSpiceExport::Load).
  SpiceExportView(FrmSpiceExport& core, Host& host, QWidget* parent = nullptr);

  QRadioButton* OptTransient() const { return optTransient_; }
  QRadioButton* OptAc() const { return optAc_; }
  QCheckBox* ChkHeld() const { return chkHeld_; }
  QLineEdit* TxtPasses() const { return txtPasses_; }
  QPushButton* CmdOK() const { return cmdOK_; }
  QPushButton* CmdCancel() const { return cmdCancel_; }

  void Mirror();

 private:
  FrmSpiceExport& core_;
  Host& host_;
  QRadioButton* optTransient_ = nullptr;
  QRadioButton* optAc_ = nullptr;
  QCheckBox* chkHeld_ = nullptr;
  QLabel* lblPasses_ = nullptr;
  QLineEdit* txtPasses_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace cirvo
