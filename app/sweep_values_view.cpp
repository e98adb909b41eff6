/*
 * Runs a sweep over values of one circuit element from a dialog and shows the readings in a table.
 * Run copies the controls into the core and starts it; a timer then calls Tick, which polls the
 * core until the sweep has ended and fills the table. Mirror goes the other way, setting enabled
 * states, progress and status from the core, and is called after most actions. Texts typed in the
 * fields reach the core at the next Run, whereas the choice between time and frequency is written
 * to it at once.
 */
#include "sweep_values_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "qt_text.h"

namespace cirvo {

SweepValuesView::SweepValuesView(Model& m, Host& host,
                                 std::function<void(FrmSweepValues&)> showFamily, QWidget* parent)
    : QDialog(parent),
      core_(std::make_unique<FrmSweepValues>(m, host)),
      showFamily_(std::move(showFamily)) {
  setWindowTitle("Sweep Values");
  // Load comes before the widgets are made, because the element list, the captions and the
  // starting texts below are read from the core.
  core_->Load();

  auto* form = new QFormLayout;
  refs_ = new QComboBox(this);
  for (const std::string& caption : core_->RefCaptions) refs_->addItem(ToQString(caption));
  form->addRow("Element:", refs_);
  values_ = new QLineEdit(this);
  values_->setPlaceholderText("100u,220u,470u   lin:1k:10k:10   log:1u:1m:7   tol:5%:20");
  values_->setToolTip(
      "A list of values, lin:A:B:N (N values from A to B), log:A:B:N (N values evenly on a "
      "log scale) or tol:P%:N (N values drawn within +-P % of the element's own value)");
  form->addRow("Values:", values_);
  auto* readings = new QHBoxLayout;
  time_ = new QRadioButton("Time sweep", this);
  freq_ = new QRadioButton("Frequency at", this);
  at_ = new QLineEdit(this);
  at_->setMaximumWidth(90);
  readings->addWidget(time_);
  readings->addWidget(freq_);
  readings->addWidget(at_);
  readings->addWidget(new QLabel("Hz", this));
  readings->addStretch();
  form->addRow("Readings:", readings);
  auto* extras = new QHBoxLayout;
  passes_ = new QLineEdit(this);
  passes_->setMaximumWidth(60);
  power_ = new QLineEdit(this);
  power_->setPlaceholderText("V2*I3");
  power_->setToolTip("The mean over the pass of a voltage probe times a current probe");
  thd_ = new QLineEdit(this);
  thd_->setPlaceholderText("V2");
  thd_->setToolTip("The harmonic distortion the spectrum of this channel gives");
  extras->addWidget(new QLabel("Passes", this));
  extras->addWidget(passes_);
  steady_ = new QCheckBox(ToQString(core_->ChkSteady.Caption), this);
  steady_->setToolTip(
      "The readings of each run's periodic pass, as the oscilloscope's Steady "
      "State finds it");
  extras->addWidget(steady_);
  extras->addWidget(new QLabel("Power", this));
  extras->addWidget(power_);
  extras->addWidget(new QLabel("THD of", this));
  extras->addWidget(thd_);
  form->addRow("", extras);

  auto* running = new QHBoxLayout;
  run_ = new QPushButton("Run", this);
  run_->setDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  progress_ = new QProgressBar(this);
  running->addWidget(run_);
  running->addWidget(cancel_);
  running->addWidget(progress_, 1);
  status_ = new QLabel(this);
  table_ = new QTableWidget(this);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setMinimumSize(640, 240);
  auto* results = new QHBoxLayout;
  copy_ = new QPushButton("Copy Table", this);
  export_ = new QPushButton("Export CSV...", this);
  show_ = new QPushButton("Show in Oscilloscope", this);
  close_ = new QPushButton("Close", this);
  results->addWidget(copy_);
  results->addWidget(export_);
  results->addWidget(show_);
  results->addStretch();
  results->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(running);
  layout->addWidget(status_);
  layout->addWidget(table_, 1);
  layout->addLayout(results);

  // The old table goes even when the core declines to start; Mirror then shows its status text.
  // The timer starts only if a sweep is really running, as Tick is what later stops it.
  connect(run_, &QPushButton::clicked, this, [this] {
    ReadControls();
    core_->CmdRunClick();
    table_->clear();
    // clear() removes items and headers but keeps the table's dimensions, so the counts are set to
    // zero as well.
    table_->setRowCount(0);
    table_->setColumnCount(0);
    Mirror();
    if (core_->Running) timer_->start();
  });
  // Cancelling leaves the timer on: Tick goes on polling until the core reports the end, and then
  // shows the results it has.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    core_->CmdCancelClick();
    Mirror();
  });
  connect(copy_, &QPushButton::clicked, this, [this] { core_->CmdCopyClick(); });
  connect(export_, &QPushButton::clicked, this, [this] {
    core_->CmdExportClick();
    Mirror();
  });
  // An empty callback is allowed and makes the button do nothing. The core passed by reference
  // belongs to this dialog and dies with it.
  connect(show_, &QPushButton::clicked, this, [this] {
    if (showFamily_) showFamily_(*core_);
  });
  // reject is virtual, so this button reaches the override below, which ends a running sweep
  // before closing.
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // The passes field depends on this box, so Mirror reads the widget itself; the core gets the
  // value in ReadControls.
  connect(steady_, &QCheckBox::toggled, this, [this] { Mirror(); });
  // The two radio buttons share a parent and exclude each other, so listening to this one catches
  // a change in either direction.
  connect(freq_, &QRadioButton::toggled, this, [this](bool on) {
    core_->FreqReadings = on;
    Mirror();
  });
  // The signals are already connected here, so checking the frequency button can call Mirror at
  // once. That works because the widgets Mirror touches all exist by now; the timer, made
  // afterwards, is not among them.
  refs_->setCurrentIndex(core_->RefIndex);
  values_->setText(ToQString(core_->TxtValues.Text));
  at_->setText(ToQString(core_->TxtAt.Text));
  passes_->setText(ToQString(core_->TxtPasses.Text));
  time_->setChecked(!core_->FreqReadings);
  freq_->setChecked(core_->FreqReadings);
  timer_ = new QTimer(this);
  timer_->setInterval(50);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  Mirror();
}

SweepValuesView::~SweepValuesView() = default;

// Must run before CmdRunClick, or the sweep would use the texts of the previous run. An empty
// element list gives index -1.
void SweepValuesView::ReadControls() {
  FrmSweepValues& c = *core_;
  c.RefIndex = refs_->currentIndex();
  c.TxtValues.Text = ToStdString(values_->text());
  c.FreqReadings = freq_->isChecked();
  c.TxtAt.Text = ToStdString(at_->text());
  c.TxtPasses.Text = ToStdString(passes_->text());
  c.ChkSteady.Value = steady_->isChecked();
  c.TxtPower.Text = ToStdString(power_->text());
  c.TxtThd.Text = ToStdString(thd_->text());
}

void SweepValuesView::Mirror() {
  const FrmSweepValues& c = *core_;
  // The fields are the user's: the core reads them (ReadControls) and never writes them back.
  at_->setEnabled(c.FreqReadings);
  // A pass count can be typed only for time readings without the steady state: ticking that box,
  // or choosing frequency readings, greys the field.
  passes_->setEnabled(!c.FreqReadings && !steady_->isChecked());
  steady_->setEnabled(!c.FreqReadings);
  power_->setEnabled(!c.FreqReadings);
  thd_->setEnabled(!c.FreqReadings);
  // The frequency button writes straight into the core, so it must not change during a sweep.
  // Fields left enabled do no harm to the run, since their texts are not read until the next one.
  for (QWidget* input : std::initializer_list<QWidget*>{refs_, values_, time_, freq_})
    input->setEnabled(!c.Running);
  run_->setEnabled(c.CmdRunEnabled);
  cancel_->setEnabled(c.CmdCancelEnabled);
  copy_->setEnabled(c.CmdCopyEnabled);
  export_->setEnabled(c.CmdExportEnabled);
  show_->setEnabled(c.CmdShowEnabled);
  show_->setText(c.ResultIsFreq() ? "Show in Frequency Window" : "Show in Oscilloscope");
  // A maximum of 0 would turn the bar into Qt's moving busy indicator, so a total of 0 becomes 1
  // and shows an empty bar. The maximum is set before the value because Qt ignores a value outside
  // the range: 5 of 10 would be lost if the old maximum were still 3.
  progress_->setMaximum(std::max(1, c.ProgressTotal));
  progress_->setValue(c.ProgressDone);
  status_->setText(ToQString(c.LblStatus.Caption));
}

// Poll returns true when the sweep has ended; the timer stops then, so the table is filled once
// per sweep. Mirror runs on each tick, which moves the progress bar and at the end updates the
// buttons.
void SweepValuesView::Tick() {
  const bool ended = core_->Poll();
  if (ended) {
    timer_->stop();
    FillTable();
  }
  Mirror();
}

void SweepValuesView::FillTable() {
  const std::vector<std::vector<std::string>> cells = core_->Cells();
  table_->clear();
  if (cells.empty()) {
    table_->setRowCount(0);
    table_->setColumnCount(0);
    return;
  }
  // Row 0 of the cells holds the column names and sets the width, so no later row may be longer.
  // With 4 rows of cells the table gets 3, and cell row 1 lands in table row 0.
  table_->setColumnCount(int(cells[0].size()));
  table_->setRowCount(int(cells.size() - 1));
  QStringList header;
  for (const std::string& name : cells[0]) header << ToQString(name);
  table_->setHorizontalHeaderLabels(header);
  for (size_t r = 1; r < cells.size(); ++r)
    for (size_t k = 0; k < cells[r].size(); ++k)
      table_->setItem(int(r - 1), int(k), new QTableWidgetItem(ToQString(cells[r][k])));
  table_->resizeColumnsToContents();
}

// The loop blocks the window's thread, so no Tick can come between its polls, and the window does
// not respond until the core stops running. Poll is called here in place of the timer, at pauses
// of 5 ms.
void SweepValuesView::reject() {
  // Closing while the sweep runs stops it first: the runs under way end, the rest are not begun.
  core_->CmdCancelClick();
  while (core_->Running && !core_->Poll()) QThread::msleep(5);
  // QDialog::reject hides the dialog without necessarily destroying it, so a timer left on would
  // keep ticking behind a closed window.
  timer_->stop();
  QDialog::reject();
}

}  // namespace cirvo
