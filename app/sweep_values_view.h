// The "Sweep Values..." dialog on the screen: the controls of FrmSweepValues as widgets, a
// timer that polls the background sweep for its progress bar, the result as a table, and the
// family of traces or curves drawn over the sweep window the caller shows.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "model/model.h"
#include "platform/host.h"
#include "sweep/frm_sweep_values.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace cirvo {

class SweepValuesView : public QDialog {
 public:
  // showFamily: shows the oscilloscope (or the frequency window) and draws the family there.
  SweepValuesView(Model& m, Host& host, std::function<void(FrmSweepValues&)> showFamily,
                  QWidget* parent = nullptr);
  ~SweepValuesView() override;

  FrmSweepValues& Core() { return *core_; }
  // Copies the controls of the core into the widgets.
  void Mirror();

  // --- widgets, for the tests ---
  QComboBox* RefList() const { return refs_; }
  QLineEdit* Values() const { return values_; }
  QRadioButton* FreqReadings() const { return freq_; }
  QLineEdit* At() const { return at_; }
  QCheckBox* Steady() const { return steady_; }
  QPushButton* Run() const { return run_; }
  QPushButton* Cancel() const { return cancel_; }
  QPushButton* Show() const { return show_; }
  QProgressBar* Progress() const { return progress_; }
  QTableWidget* Table() const { return table_; }
  QLabel* Status() const { return status_; }

 protected:
  void reject() override;

 private:
  void ReadControls();
  void FillTable();
  void Tick();

  std::unique_ptr<FrmSweepValues> core_;
  std::function<void(FrmSweepValues&)> showFamily_;
  QComboBox* refs_ = nullptr;
  QLineEdit* values_ = nullptr;
  QRadioButton* time_ = nullptr;
  QRadioButton* freq_ = nullptr;
  QLineEdit* at_ = nullptr;
  QLineEdit* passes_ = nullptr;
  QCheckBox* steady_ = nullptr;
  QLineEdit* power_ = nullptr;
  QLineEdit* thd_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* show_ = nullptr;
  QPushButton* close_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QTableWidget* table_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace cirvo
