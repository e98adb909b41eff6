// The Qt host: settings store, dialogs, clipboard, printing to PDF, help window, clocks.
#include "qt_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

#include "printer_surface.h"

namespace cirvo {
namespace {

class QtHostSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  }
  QTemporaryDir dir_;
};

TEST_F(QtHostSettings, RoundTripBySection) {
  QtHost host;
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "Dots", "1"), "1");
  host.SaveSetting("Cirvo", "Prefs", "Dots", "0");
  host.SaveSetting("Cirvo", "Prefs", "PadNaam", "/home/u/circuits/RC filter.ckt");
  host.SaveSetting("Cirvo", "Other", "Dots", "7");
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "Dots", "1"), "0");
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "PadNaam", ""), "/home/u/circuits/RC filter.ckt");
  EXPECT_EQ(host.GetSetting("Cirvo", "Other", "Dots", "1"), "7");
  // A stored empty value is a value.
  host.SaveSetting("Cirvo", "Prefs", "MRU0", "");
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "MRU0", "x"), "");
  // A second host (the next start of the program) reads the same store, kept in the file of
  // organisation and application "Cirvo".
  QtHost next;
  EXPECT_EQ(next.GetSetting("Cirvo", "Prefs", "Dots", "1"), "0");
  QSettings file(dir_.path() + "/Cirvo/Cirvo.conf", QSettings::IniFormat);
  EXPECT_EQ(file.value("Prefs/Dots").toString(), "0");
}

// File names are the operating system's bytes: a name that is not valid UTF-8 (as a file
// manager passes it) used to come back changed from the settings and the command line, and
// the program then said "file not found".
TEST_F(QtHostSettings, FileNamesThatAreNotUtf8StayTheSameBytes) {
  const std::string name = "/tmp/caf\xe9 \xff\xfe.ckt";
  QtHost host;
  host.SaveSetting("Cirvo", "Prefs", "PadNaam", name);
  host.SaveSetting("Cirvo", "Prefs", "MRU0", "/tmp/plain.ckt");
  QtHost next;
  EXPECT_EQ(next.GetSetting("Cirvo", "Prefs", "PadNaam", ""), name);
  EXPECT_EQ(next.GetSetting("Cirvo", "Prefs", "MRU0", ""), "/tmp/plain.ckt");
  // Valid text is stored as text, as before.
  QSettings file(dir_.path() + "/Cirvo/Cirvo.conf", QSettings::IniFormat);
  EXPECT_EQ(file.value("Prefs/MRU0").toString(), "/tmp/plain.ckt");

  next.SetArguments({name});
  EXPECT_EQ(next.CommandLine(), name);
  next.SetArguments({"/tmp/a", "b.ckt"});
  EXPECT_EQ(next.CommandLine(), "/tmp/a b.ckt");
}

// A FIFO in place of the settings file used to hang the start in its read.
TEST_F(QtHostSettings, AFifoInPlaceOfTheSettingsFileIsNeitherReadNorWritten) {
  QDir(dir_.path()).mkdir("Cirvo");
  const QByteArray fifo = QFile::encodeName(dir_.path() + "/Cirvo/Cirvo.conf");
  ASSERT_EQ(mkfifo(fifo.constData(), 0644), 0);
  EXPECT_EQ(QtHost::SettingsFile("Cirvo"), fifo.toStdString());
  QtHost host;
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "Dots", "1"), "1");
  host.SaveSetting("Cirvo", "Prefs", "Dots", "0");
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "Dots", "1"), "1");
  EXPECT_TRUE(QFileInfo(QFile::decodeName(fifo)).isFile() == false);
  struct stat st {};
  ASSERT_EQ(stat(fifo.constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A store that cannot be written (here its folder's place holds a file, which even root
// cannot write through) used to lose every preference without a word: it is said once, in a
// message that does not stop the program.
TEST_F(QtHostSettings, AStoreThatCannotBeWrittenIsSaidOnce) {
  // Messages an earlier test left open.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w)) box->close();
  QFile blocker(dir_.path() + "/Cirvo");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto boxes = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        EXPECT_EQ(box->windowTitle(), "Preferences");
        EXPECT_TRUE(box->text().contains("cannot be stored")) << box->text().toStdString();
        EXPECT_FALSE(box->isModal());
        ++n;
      }
    return n;
  };
  {
    QtHost host;
    host.SaveSetting("Cirvo", "Prefs", "Dots", "0");
    host.SaveSetting("Cirvo", "Prefs", "Dots", "1");
    EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "Dots", "5"), "5");
    EXPECT_EQ(boxes(), 1);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        if (qEnvironmentVariableIsSet("CIRVO_SHOT_DIR"))
          box->grab().save(qEnvironmentVariable("CIRVO_SHOT_DIR") + "/settings-warning.png");
        box->close();
      }
  }
  QCoreApplication::processEvents();
  // Unattended, it is printed and counted as a message.
  QtHost quiet;
  quiet.SetUnattended(true);
  quiet.SaveSetting("Cirvo", "Prefs", "Dots", "0");
  quiet.SaveSetting("Cirvo", "Prefs", "Dots", "1");
  EXPECT_EQ(quiet.UnattendedMessages(), 1);
  EXPECT_EQ(boxes(), 0);
}

TEST(QtHost, FileFilterInQtForm) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Circuits (*.ckt)|*.ckt|All files (*.*)|*.*", "Circuits (*.ckt);;All files (*.*)"},
      {"Wave files|*.wav", "Wave files (*.wav)"},
      {"Text (*.txt;*.lst)|*.txt;*.lst", "Text (*.txt;*.lst)"},
      {"Pictures|*.png;*.bmp", "Pictures (*.png *.bmp)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFileFilter(c.in), c.out) << c.in;
}

// Runs `answer` on the modal dialog once it is up.
void WhenModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      answer(w);
    }
  });
  timer->start();
}

TEST(QtHost, MessageBoxShowsTheTextsButtonsAndIconAndReturnsTheAnswer) {
  QtHost host;
  QString seenText, seenTitle;
  QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
  bool hasCancel = false;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seenText = box->text();
    seenTitle = box->windowTitle();
    seenIcon = box->icon();
    hasCancel = box->button(QMessageBox::Cancel) != nullptr;
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(host.MessageBox("Save circuit ?", "This Circuit is not saved", MsgButtons::YesNoCancel,
                            MsgIcon::Exclamation),
            MsgResult::No);
  EXPECT_EQ(seenText, "Save circuit ?");
  EXPECT_EQ(seenTitle, "This Circuit is not saved");
  EXPECT_EQ(seenIcon, QMessageBox::Warning);
  EXPECT_TRUE(hasCancel);

  WhenModal([&](QWidget* w) {
    seenText = static_cast<QMessageBox*>(w)->text();
    static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(host.MessageBox("Unable to display help Contents.\rThere is no Help", "Sorry ...",
                            MsgButtons::OkCancel, MsgIcon::Information),
            MsgResult::Ok);
  EXPECT_EQ(seenText, "Unable to display help Contents.\nThere is no Help");
}

TEST(QtHost, FileDialogTakesTheRequestAndCancelIsNoFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QtHost host;
  FileDialogRequest request;
  request.Save = true;
  request.StartFolder = dir.path().toStdString();
  request.FileName = "Untitled.ckt";
  request.Filter = "Circuits (*.ckt)|*.ckt|All files (*.*)|*.*";
  request.DefaultExt = "ckt";
  request.Title = "Save Circuit As";
  QStringList filters;
  QString suffix, title, folder;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    title = dialog->windowTitle();
    folder = dialog->directory().absolutePath();
    dialog->reject();
  });
  EXPECT_FALSE(host.FileDialog(request).has_value());
  EXPECT_EQ(filters, QStringList({"Circuits (*.ckt)", "All files (*.*)"}));
  EXPECT_EQ(suffix, "ckt");
  EXPECT_EQ(title, "Save Circuit As");
  EXPECT_EQ(folder, QDir(dir.path()).absolutePath());

  // Accepting a typed name without extension gets the default extension.
  WhenModal([](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("filter");
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected
  });
  const auto chosen = host.FileDialog(request);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, QDir(dir.path()).filePath("filter.ckt").toStdString());
}

TEST(QtHost, ClipboardTextAndPicture) {
  QtHost host;
  host.SetClipboardText("Cirvo circuit\n1,2,3");
  EXPECT_EQ(host.ClipboardText(), "Cirvo circuit\n1,2,3");
  Bitmap b(3, 2, kWhite);
  b.At(1, 1) = Rgb(200, 10, 20);
  host.SetClipboardBitmap(b);
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.width(), 3);
  ASSERT_EQ(image.height(), 2);
  EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(200, 10, 20));
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(255, 255, 255));
}

TEST(QtHost, PrintsToAPdfFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("report.pdf");
  QtHost host;
  host.SetPrintToFile(pdf.toStdString());
  std::string error = "stale";
  Surface* page = host.BeginPrint(true, error);
  ASSERT_NE(page, nullptr) << error;
  EXPECT_EQ(error, "");
  // A page is several inches of twips whatever the printer's resolution.
  EXPECT_GT(page->ScaleWidth(), 6 * 1440);
  EXPECT_GT(page->ScaleHeight(), 8 * 1440);
  page->SetFont("Times New Roman", 12, true);
  page->CurrentX = 1440;
  page->CurrentY = 1440;
  page->Print("Circuit report page one", true);
  page->Mode = DrawMode::NotXorPen;  // the page has no inversion: this is black ink
  page->Line(1440, 2000, 8000, 2000);
  page->Box(1440, 2200, 4000, 4000);
  page->PaintPicture(Bitmap(41, 41, kBlack), 1440, 4400, RasterOp::SourceInvert);
  page->NewPage();
  EXPECT_EQ(page->CurrentY, 0);
  page->CurrentX = 1440;
  page->CurrentY = 1440;
  page->Print("Second page");
  EXPECT_TRUE(host.EndPrint());
  EXPECT_FALSE(host.EndPrint()) << "nothing left to end";

  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
  file.close();
  // The text is really on the pages, one text per page.
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000)) << "pdftotext (poppler-utils) must be installed";
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(out.contains("Circuit report page one")) << out.toStdString();
  const QStringList pages = out.split('\f');
  ASSERT_GE(pages.size(), 2);
  EXPECT_TRUE(pages[1].contains("Second page")) << out.toStdString();
}

// Draws like the screen does (inverting modes, a source-invert symbol) and checks the page
// as pdftoppm renders it at the screen scale, 96 dots per inch = 15 twips per pixel.
TEST(QtHost, PrintedPageShowsOnWhitePaperWhatTheScreenShowsOnAWhiteCanvas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("page.pdf");
  QtHost host;
  host.SetPrintToFile(pdf.toStdString());
  std::string error;
  Surface* page = host.BeginPrint(false, error);
  ASSERT_NE(page, nullptr) << error;
  Bitmap symbol(41, 41, kBlack);  // white strokes on black, as the image list holds them
  for (int x = 0; x < 41; ++x) symbol.At(x, 20) = kWhite;
  page->PaintPicture(symbol, 1440, 1440, RasterOp::SourceInvert);
  page->Mode = DrawMode::NotXorPen;
  page->DrawWidth = 3;
  page->Line(1440, 2880, 4320, 2880);
  page->FilledBox(2880, 1440, 3600, 2160);
  ASSERT_TRUE(host.EndPrint());

  QProcess render;
  render.start("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, dir.filePath("page")});
  ASSERT_TRUE(render.waitForFinished(20000)) << "pdftoppm (poppler-utils) must be installed";
  QImage image(dir.filePath("page.png"));
  ASSERT_FALSE(image.isNull());
  // Positions are relative to the printable area, which starts at the page margin: the
  // leftmost ink is the left end of the symbol's stroke, 1440 twips = 96 pixels in and 20 down.
  const QPoint origin = [&] {
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 128) return QPoint(x - 96, y - 116);
    return QPoint(-1000, -1000);
  }();
  ASSERT_GE(origin.x(), 0) << "nothing printed";
  auto dark = [&](int x, int y) {
    return qGray(image.pixel(origin.x() + x, origin.y() + y)) < 128;
  };
  EXPECT_TRUE(dark(96 + 20, 116));   // the symbol's stroke is black ink
  EXPECT_TRUE(dark(96 + 40, 116));   // across the whole cell: one picture pixel per 15 twips
  EXPECT_FALSE(dark(96 + 20, 106));  // its black background leaves the paper white
  EXPECT_FALSE(dark(96 + 45, 116));
  EXPECT_TRUE(dark(200, 192));  // the not-xor line is black ink
  EXPECT_TRUE(dark(216, 120));  // and so is the not-xor box
  EXPECT_FALSE(dark(260, 120));
}

TEST(QtHost, WithoutAPrinterPrintingOffersAPdfFile) {
  if (!QPrinterInfo::availablePrinters().isEmpty())
    GTEST_SKIP() << "a printer is installed here; the PDF offer only comes without one";
  QtHost host;
  QString title;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    dialog->reject();
  });
  std::string error = "stale";
  EXPECT_EQ(host.BeginPrint(true, error), nullptr);
  EXPECT_EQ(error, "") << "cancelling is not an error";
  EXPECT_TRUE(title.contains("PDF")) << title.toStdString();
}

TEST(QtHost, HelpWindowOpensTheContentsOrASearchAndNeedsAHelpFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QtHost host;
  host.SetHelpFolder(dir.path().toStdString());
  EXPECT_FALSE(host.ShowHelp(""));
  EXPECT_EQ(host.HelpWindow(), nullptr);
  auto write = [&](const char* name, const char* html) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(html);
  };
  write("index.html", "<html><head><title>Contents</title></head><body>CIRVO help</body></html>");
  write("scope.html", "<html><head><title>The scope</title></head><body>Timebase</body></html>");
  ASSERT_TRUE(host.ShowHelp(""));
  ASSERT_NE(host.HelpWindow(), nullptr);
  EXPECT_TRUE(host.HelpWindow()->isVisible());
  EXPECT_TRUE(host.HelpWindow()->toPlainText().contains("CIRVO help"));
  ASSERT_TRUE(host.ShowHelp("timebase"));
  const QString found = host.HelpWindow()->toPlainText();
  EXPECT_TRUE(found.contains("The scope")) << found.toStdString();
  EXPECT_FALSE(found.contains("No help topic")) << found.toStdString();
  ASSERT_TRUE(host.ShowHelp("resonance"));
  EXPECT_TRUE(host.HelpWindow()->toPlainText().contains("No help topic"));
}

TEST(QtHost, ClocksRandomNumbersAndFolders) {
  QtHost host;
  const double t0 = host.MonotonicSeconds();
  const double midnight = host.SecondsSinceMidnight();
  EXPECT_GE(midnight, 0);
  EXPECT_LT(midnight, 86400);
  double sum = 0, lo = 1, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    const double r = host.Random();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 1);
    sum += r;
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
  EXPECT_GE(host.MonotonicSeconds(), t0);
  EXPECT_FALSE(host.Date().empty());
  EXPECT_EQ(host.ProgramFolder(), QCoreApplication::applicationDirPath().toStdString());
  EXPECT_EQ(host.ProgramPath(), QCoreApplication::applicationFilePath().toStdString());
  // The arguments after the program name, joined by blanks.
  const QStringList args = QCoreApplication::arguments();
  EXPECT_EQ(host.CommandLine(), args.mid(1).join(' ').toStdString());
}

TEST(QtHost, UserDataFolderFollowsXdgDataHome) {
  QtHost host;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/tmp/cirvo-data-test");
  EXPECT_EQ(host.UserDataFolder(), "/tmp/cirvo-data-test");
  qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(host.UserDataFolder(), (QDir::homePath() + "/.local/share").toStdString());
  if (!saved.isEmpty()) qputenv("XDG_DATA_HOME", saved);
}

}  // namespace
}  // namespace cirvo
