// "Sweep Values..." in the desktop program: the dialog from the Sweep menu runs the sweep in the
// background with its progress, shows the same table as the core (and cirvo-cli sweep), and
// draws the family over the oscilloscope or the frequency window. The pictures go to the build
// folder (screenshots/sweep-values-*.png).
#include "sweep_values_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "files/file_menu.h"
#include "freq_view.h"
#include "main_window_view.h"
#include "qt_host.h"
#include "qt_text.h"
#include "scope_view.h"
#include "sweep/parameter_sweep.h"
#include "sweep_windows.h"

namespace cirvo {
namespace {

// Answers message boxes at once, so no modal dialog can hold up a test, and keeps copied text in a
// string the tests can read.
class QuietHost : public QtHost {
 public:
  MsgResult MessageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override {
    return MsgResult::Ok;
  }
  void SetClipboardText(const std::string& text) override { Clipboard = text; }
  std::string Clipboard;
};

// Pending events run first so that queued layout and paint work is in the picture. The folder is
// created on demand, and a picture that cannot be written counts as a test failure.
void Save(QWidget& w, const char* name) {
  QApplication::processEvents();
  const QString folder = QString(CIRVO_BINARY_DIR) + "/screenshots";
  QDir().mkpath(folder);
  EXPECT_TRUE(w.grab().save(folder + "/" + name + ".png"));
}

// The space after the name keeps "C2" from matching an entry for "C20". The result is -1 when no
// entry fits, which setCurrentIndex would take as no selection.
int IndexOf(QComboBox* list, const std::string& ref) {
  for (int i = 0; i < list->count(); ++i)
    if (ToStdString(list->itemText(i)).rfind(ref + " ", 0) == 0) return i;
  return -1;
}

// The window holds references to the model and the host, so it has to go before them. The
// destructor resets it explicitly, and the member order gives the same result.
class SweepValuesViewTest : public ::testing::Test {
 protected:
  SweepValuesViewTest() {
    // QSettings applies a new path only to objects created later, so this comes before the window
    // is built; the user's own settings stay untouched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
    window = std::make_unique<MainWindowView>(*m, host);
    window->Start();
    window->show();
  }
  ~SweepValuesViewTest() override {
    m->Unsaved = false;
    window.reset();
  }

  // EXPECT records a failure but does not leave the function, so the result can be null. Callers
  // assert the pointer before using it.
  SweepValuesView* Open(const char* example) {
    m->Unsaved = false;
    m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + example;
    window->Core().MnuFileClick(kFileLoad);
    window->Mirror();
    EXPECT_EQ(m->StatusCode, 0) << m->StatusMessage;
    window->Core().ItemSweepValuesClick();
    auto* dialog = window->findChild<SweepValuesView*>();
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }

  // Runs the dialog's sweep and waits for its table.
  void RunAndWait(SweepValuesView& d, int rows) {
    d.Run()->click();
    // The wait keeps serving events while it polls, for at most 20 s. The extra round of events
    // below lets updates still queued when Running drops reach the table and the progress bar.
    QTRY_VERIFY_WITH_TIMEOUT(!d.Core().Running, 20000);
    QApplication::processEvents();
    // ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    ASSERT_EQ(d.Table()->rowCount(), rows) << ToStdString(d.Status()->text());
    EXPECT_EQ(d.Progress()->value(), rows);
  }

  QTemporaryDir dir;
  std::unique_ptr<Model> m = std::make_unique<Model>();
  QuietHost host;
  std::unique_ptr<MainWindowView> window;
};

TEST_F(SweepValuesViewTest, TimeSweepGivesTheCoreTableAndDrawsTheFamilyOverTheScope) {
  SweepValuesView* d = Open("bridge_rectifier.ckt");
  ASSERT_TRUE(d);
  const int c2 = IndexOf(d->RefList(), "C2");
  ASSERT_GE(c2, 0);
  d->RefList()->setCurrentIndex(c2);
  d->Values()->setText("100u,470u,2.2m");
  ASSERT_NO_FATAL_FAILURE(RunAndWait(*d, 3));
  // The same table as the core gives for the circuit as it stands.
  SweepRequest r;
  r.Vary.push_back({"C2", "100u,470u,2.2m"});
  SweepTable want;
  std::string error;
  ASSERT_TRUE(RunParameterSweep(*m, r, want, error)) << error;
  ASSERT_EQ(d->Table()->columnCount(), int(want.Columns.size()));
  EXPECT_EQ(ToStdString(d->Table()->horizontalHeaderItem(0)->text()), "C2");
  // Row 0 of the cells is the heading line, which the widget keeps in its header, so table row 0
  // is compared with cells[1].
  const auto cells = d->Core().Cells();
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < d->Table()->columnCount(); ++k)
      EXPECT_EQ(ToStdString(d->Table()->item(row, k)->text()), cells[size_t(row + 1)][size_t(k)]);
  EXPECT_EQ(d->Core().Table().Csv(), want.Csv());
  d->Core().CmdCopyClick();
  // Ten characters cover "C2", a tab, "V1_rms" and a tab: the copy starts with the headings, the
  // varied element first.
  EXPECT_EQ(host.Clipboard.substr(0, 10), "C2\tV1_rms\t");
  Save(*d, "sweep-values-dialog");

  // The family over the scope's own pass: the screen changes, with the values written on it.
  ASSERT_TRUE(d->Show()->isEnabled());
  d->Show()->click();
  ScopeView& scope = window->Sweeps().Scope();
  ASSERT_TRUE(scope.isVisible());
  // The snapshot has to be taken before the plain pass below redraws the same screen.
  const Bitmap after = scope.Core().PlotArea.Snapshot();
  window->Sweeps().Scope().Core().TrigClick();  // the plain pass again, without the family
  const Bitmap plain = scope.Core().PlotArea.Snapshot();
  size_t differ = 0;
  for (int y = 0; y < plain.Height; ++y)
    for (int x = 0; x < plain.Width; ++x) differ += plain.At(x, y) != after.At(x, y);
  EXPECT_GT(differ, 500u);
  // The plain pass has replaced the family, so it is drawn again for the saved picture.
  d->Show()->click();
  Save(scope, "sweep-values-scope");
  d->close();
}

TEST_F(SweepValuesViewTest, FrequencyReadingsAtOneFrequencyAndTheirCurvesInTheFrequencyWindow) {
  SweepValuesView* d = Open("rc_lowpass.ckt");
  ASSERT_TRUE(d);
  d->RefList()->setCurrentIndex(IndexOf(d->RefList(), "R1"));
  // Five values from 100 ohms to 10 k. With the example's 10 uF the corner falls from about 159 Hz
  // to 1.6 Hz, so the gain at 100 Hz goes from roughly -1.4 dB to -36 dB.
  d->Values()->setText("log:100:10k:5");
  d->FreqReadings()->click();
  d->At()->setText("100");
  ASSERT_NO_FATAL_FAILURE(RunAndWait(*d, 5));
  EXPECT_EQ(ToStdString(d->Table()->horizontalHeaderItem(1)->text()), "V1_dB");
  // A larger R, a lower corner: less gain at 100 Hz.
  double last = 1e9;
  // The first row is compared with 1e9 and so passes; each later row must lie strictly below the
  // one before it.
  for (int row = 0; row < 5; ++row) {
    const double db = d->Table()->item(row, 1)->text().toDouble();
    EXPECT_LT(db, last);
    last = db;
  }
  EXPECT_EQ(d->Show()->text(), "Show in Frequency Window");
  d->Show()->click();
  FreqView& freq = window->Sweeps().Freq();
  ASSERT_TRUE(freq.isVisible());
  Save(freq, "sweep-values-freq");
  d->close();
}

TEST_F(SweepValuesViewTest, CancelStopsTheSweepAndKeepsTheRunsDone) {
  SweepValuesView* d = Open("bridge_rectifier.ckt");
  ASSERT_TRUE(d);
  d->RefList()->setCurrentIndex(IndexOf(d->RefList(), "C2"));
  // 20000 runs are meant to outlast the 100 ms wait below, so that Cancel meets a sweep still
  // under way.
  d->Values()->setText("lin:100u:2.2m:20000");
  d->Run()->click();
  EXPECT_TRUE(d->Cancel()->isEnabled());
  EXPECT_FALSE(d->Run()->isEnabled());
  QTest::qWait(100);
  d->Cancel()->click();
  QTRY_VERIFY_WITH_TIMEOUT(!d->Core().Running, 20000);
  QApplication::processEvents();
  EXPECT_TRUE(d->Core().Table().Cancelled);
  EXPECT_LT(d->Table()->rowCount(), 20000);
  // The widget shows exactly the rows the cancelled table holds, however many runs were finished
  // by then.
  EXPECT_EQ(size_t(d->Table()->rowCount()), d->Core().Table().Rows);
  EXPECT_TRUE(d->Run()->isEnabled());
  d->close();
}

TEST_F(SweepValuesViewTest, TheSelectedElementIsOfferedFirstAndAWrongValueSaysWhy) {
  // Open() is not used here because the row must be selected between loading the circuit and
  // opening the dialog.
  m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/bridge_rectifier.ckt";
  window->Core().MnuFileClick(kFileLoad);
  // The row of C2 selected, as a click on it does.
  for (const ElementRef& ref : ElementRefs(*m))
    if (ref.Name == "C2") m->SelectedRow = int16_t(ref.Row);
  window->Core().ItemSweepValuesClick();
  auto* d = window->findChild<SweepValuesView*>();
  ASSERT_TRUE(d);
  EXPECT_EQ(ToStdString(d->RefList()->currentText()).substr(0, 3), "C2 ");
  // The count is left out on purpose: lin needs start, end and number of values. The sweep ends
  // with the reason in the status text, and there is no family to show.
  d->Values()->setText("lin:1:2");
  d->Run()->click();
  QTRY_VERIFY_WITH_TIMEOUT(!d->Core().Running, 20000);
  QApplication::processEvents();
  EXPECT_NE(ToStdString(d->Status()->text()).find("lin wants A:B:N"), std::string::npos)
      << ToStdString(d->Status()->text());
  EXPECT_FALSE(d->Show()->isEnabled());
  d->close();
}

}  // namespace
}  // namespace cirvo
