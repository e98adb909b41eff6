// Both printed reports as the program prints them, to a PDF file on the offscreen platform, read
// back with poppler's pdftotext and pdftoppm.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/file_menu.h"
#include "freq_view.h"
#include "gen2_view.h"
#include "main_window_view.h"
#include "model/notation.h"
#include "private_user_folders.h"
#include "scope_view.h"
#include "sources/frm_gen2.h"
#include "sweep_view_fixture.h"
#include "sweep_windows.h"

namespace cirvo {
namespace {

// No message box blocks the test; the editor's beeps (its failures) are counted.
class ReportHost : public testing::QuietHost {
 public:
  int Beeps = 0;
  void Beep() override { ++Beeps; }
};

// The text of a PDF file, page by page as pdftotext lays it out. Fails the test when poppler's
// tools are missing.
QString PdfText(const QString& pdf) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
    ADD_FAILURE() << "pdftotext (Debian package poppler-utils) is not installed";
    return {};
  }
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  if (!text.waitForFinished(20000) || text.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString();
    return {};
  }
  // Ligatures of the printer's font ("fi", "ff") come back as their single characters.
  return QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// The page rendered at the screen scale, 96 dots per inch = 15 twips per pixel.
QImage PdfPage(const QString& pdf, const QString& stem) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
    ADD_FAILURE() << "pdftoppm (Debian package poppler-utils) is not installed";
    return {};
  }
  QProcess render;
  render.start("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, stem});
  if (!render.waitForFinished(20000) || render.exitCode() != 0) {
    ADD_FAILURE() << "pdftoppm failed on " << pdf.toStdString();
    return {};
  }
  return QImage(stem + ".png");
}

// Each text must follow the one before it; runs of blanks and line ends count as one blank.
void ExpectInOrder(const QString& pdfText, const std::vector<QString>& texts) {
  const QString text = pdfText.simplified();
  qsizetype from = 0;
  for (const QString& wanted : texts) {
    const QString part = wanted.simplified();
    const qsizetype at = text.indexOf(part, from);
    EXPECT_GE(at, 0) << "\"" << part.toStdString() << "\" missing or out of order in:\n"
                     << text.toStdString();
    if (at < 0) return;
    from = at + part.size();
  }
}

QAction* MenuAction(QMenuBar* bar, const QString& menu, const QString& item) {
  for (QAction* top : bar->actions()) {
    if (top->text() != menu || top->menu() == nullptr) continue;
    for (QAction* a : top->menu()->actions())
      if (a->text() == item) return a;
  }
  return nullptr;
}

class PrintPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    pdf_ = dir_.filePath("report.pdf");
    host_.SetPrintToFile(pdf_.toStdString());
  }

  QTemporaryDir dir_;
  testing::PrivateUserFolders folders_{dir_};
  QString pdf_;
  ReportHost host_;
};

TEST_F(PrintPdfTest, CircuitReportAfterATimeSweep) {
  Model m;
  MainWindowView window(m, host_);
  window.Start();
  window.show();
  const std::string example = std::string(CIRVO_SOURCE_DIR) + "/data/examples/rc_lowpass.ckt";
  m.CircuitPath = example;
  window.Core().MnuFileClick(kFileLoad);
  ASSERT_EQ(m.StatusCode, 0) << m.StatusDetail;
  ASSERT_FALSE(m.CircuitInfo.empty());

  window.SweepMenuClick(MainWindowView::kSweepTime);
  ASSERT_EQ(m.StatusCode, 0) << m.StatusDetail;
  FrmScoop& scope = window.Sweeps().Scope().Core();
  scope.DmScroll(1);  // rms
  scope.TrigClick();
  ASSERT_FALSE(scope.LblDMM[1].Caption.empty());
  m.StatusCode = 0;

  // The File menu's entry, as the user chooses it.
  QAction* print = MenuAction(window.menuBar(), "&File", "&Print");
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->shortcut(), QKeySequence("Ctrl+P"));
  print->trigger();
  EXPECT_EQ(m.StatusCode, 0) << m.StatusDetail;
  ASSERT_TRUE(QFile::exists(pdf_));

  const QString text = PdfText(pdf_);
  EXPECT_EQ(text.count('\f'), 1) << "one page";
  ExpectInOrder(
      text,
      {"CIRVO analysis of file " + QString::fromStdString(example),
       "Printed at " + QString::fromStdString(host_.Date()), "INPUTS", "SINE1",
       ": Sine source 50Hz", "OUTPUTS", "Timebase is " + QString::fromStdString(m.SweepSettings[7]),
       "Probe 1 sensitivity/div and offset : " + QString::fromStdString(m.SweepSettings[1]),
       QString::fromStdString(scope.LblDMM[1].Caption).trimmed(),
       QString::fromStdString(m.CircuitInfo).left(30)});
  // The element texts of the circuit drawn on the page, below the header's lines.
  EXPECT_TRUE(text.contains("10u")) << text.toStdString();
  EXPECT_TRUE(text.contains("1k")) << text.toStdString();
  ExpectInOrder(text, {"Printed at", "1k", "INPUTS"});
  ExpectInOrder(text, {"Printed at", "10u", "INPUTS"});
  // The step the sweep used, never 0 s.
  const QString step = QString::fromStdString(FormatValue(
      double(ParseValue(m.SweepSettings[7])) / (48.0 * LeadingNumber(m.SweepSettings[8]))));
  ExpectInOrder(text, {"Calculation timestep = " + step.trimmed() + "s"});
  EXPECT_FALSE(text.simplified().contains("timestep = 0s")) << text.toStdString();

  // The scope's picture is on the page at its printed size: its grid frame is 7200 x 4800 of
  // its 7395 x 5055 twips, printed 9000 x 6000 twips wide, so about 584 x 380 pixels here.
  const QImage page = PdfPage(pdf_, dir_.filePath("report"));
  ASSERT_FALSE(page.isNull());
  if (const char* shot = std::getenv("CIRVO_REPORT_PAGE")) {
    EXPECT_TRUE(page.save(shot));
  }
  int widest = 0;
  for (int y = 0; y < page.height(); ++y) {
    int run = 0;
    for (int x = 0; x < page.width(); ++x) {
      run = qGray(page.pixel(x, y)) < 160 ? run + 1 : 0;
      widest = std::max(widest, run);
    }
  }
  EXPECT_NEAR(widest, 7200.0 * 9000 / 7395 / 15, 6);

  // The Print of the scope window prints the same report.
  QFile::remove(pdf_);
  scope.MnuPrintClick();
  ASSERT_TRUE(QFile::exists(pdf_));
  ExpectInOrder(PdfText(pdf_), {"CIRVO analysis of file", "INPUTS", "OUTPUTS", "Probe 1"});

  // Prefs(4): the circuit as a picture of the canvas; its texts are ink, not text, and the
  // canvas on the screen is as it was.
  const QImage before = window.Circuit()->Surface().Image();
  m.Prefs[4] = 1;
  QFile::remove(pdf_);
  print->trigger();
  ASSERT_TRUE(QFile::exists(pdf_));
  const QString bitmapText = PdfText(pdf_);
  ExpectInOrder(bitmapText, {"CIRVO analysis of file", "INPUTS", "OUTPUTS", "Probe 1"});
  EXPECT_FALSE(bitmapText.contains("10u")) << bitmapText.toStdString();
  EXPECT_EQ(window.Circuit()->Surface().Image(), before);
}

TEST_F(PrintPdfTest, CircuitReportAfterAFrequencySweep) {
  Model m;
  MainWindowView window(m, host_);
  window.Start();
  window.show();
  m.CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/rc_lowpass.ckt";
  window.Core().MnuFileClick(kFileLoad);
  ASSERT_EQ(m.StatusCode, 0) << m.StatusDetail;
  window.SweepMenuClick(MainWindowView::kSweepFrequency);
  ASSERT_EQ(m.StatusCode, 0) << m.StatusDetail;
  FrmFreq& freq = window.Sweeps().Freq().Core();
  freq.CmdSweepClick();
  freq.MnuSomeFreqClick();
  ASSERT_EQ(m.StatusCode, 0) << m.StatusDetail;

  freq.MnuPrintClick();  // the window's own "Print"
  EXPECT_EQ(m.StatusCode, 0) << m.StatusDetail;
  const QString text = PdfText(pdf_);
  EXPECT_EQ(text.count('\f'), 1) << "one page";
  ExpectInOrder(text, {"CIRVO analysis of file", "INPUTS", "SINE1", ": Sine source 50Hz", "OUTPUTS",
                       "frequency sweep from " + QString::fromStdString(m.SweepSettings[10]) +
                           "Hz to " + QString::fromStdString(m.SweepSettings[11]) + "Hz in",
                       "Common log Y axis with", QString::fromStdString(m.CircuitInfo).left(30)});
  EXPECT_FALSE(text.contains("Probe")) << "no scope lines after a frequency sweep";
}

TEST_F(PrintPdfTest, WaveReport) {
  Model m;
  m.ProgramFolder = CIRVO_BINARY_DIR;
  ApplyStartDefaults(m);
  m.WaveTrack = 1;
  m.EditGen = 1;
  m.Generators[1].Fresh = true;
  for (int d = 4; d <= 484; ++d) m.WaveData[1][size_t(d)] = int16_t(d <= 243 ? 100 : -100);
  m.WaveData[1][4] = -7;
  m.WaveFiles[1] = "square.wav";
  Gen2View view(m, host_);
  FrmGen2& editor = view.Core();
  ASSERT_EQ(editor.TxtYdiv.Text, "1");
  view.FileAction(4)->trigger();  // "Print Wave Data"
  EXPECT_EQ(host_.Beeps, 0);
  ASSERT_TRUE(QFile::exists(pdf_));

  const QString text = PdfText(pdf_);
  EXPECT_EQ(text.count('\f'), 1) << "one page";
  ExpectInOrder(text, {"CIRVO waveform of file square.wav",
                       "Printed at " + QString::fromStdString(host_.Date()) +
                           " Data file has 48 dots per division :",
                       "Yaxis =1 / div Timescale = sweep timebase", "-7 100 100",
                       "---- div 1 -------", "---- div 9 -------", "-100 -100"});

  // The plot at 1000, 7000, 9000 x 6000 twips: its frame (60..7260 of 7425 twips) is about
  // 588 pixels wide at this scale.
  const QImage page = PdfPage(pdf_, dir_.filePath("wave"));
  ASSERT_FALSE(page.isNull());
  int widest = 0, widestRow = -1;
  for (int y = 0; y < page.height(); ++y) {
    int run = 0;
    for (int x = 0; x < page.width(); ++x) {
      run = qGray(page.pixel(x, y)) < 160 ? run + 1 : 0;
      if (run > widest) {
        widest = run;
        widestRow = y;
      }
    }
  }
  EXPECT_NEAR(widest, 7200.0 * 9000 / 7425 / 15, 6);
  // Below the text: the top of the frame is 75 of 4995 twips into a picture at y = 7000.
  EXPECT_GT(widestRow, 7000 / 15);
}

}  // namespace
}  // namespace cirvo
