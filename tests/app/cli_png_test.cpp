// cirvo-cli's --png writes the plot as the window shows it: the same pixels as the window's
// picture after the same sweep. cirvo-cli draws on the software raster with compiled-in faces
// (DejaVu); the window on Qt with the system's fonts, where the plots' font lists may pick
// another installed face first, so the window's plots are lettered in DejaVu here.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "freq/coefficients.h"
#include "freq/frequency_sweep.h"
#include "freq_view.h"
#include "model/notation.h"
#include "platform/font_raster_surface.h"
#include "platform/plot_pictures.h"
#include "qt_surface.h"
#include "scope/frm_scoop.h"
#include "scope/labelled_picture.h"
#include "scope_view.h"
#include "support/fake_host.h"
#include "sweep_view_fixture.h"
#include "sweep_windows.h"

namespace cirvo {
namespace {

class CliPngTest : public testing::SweepViewTest {
 protected:
  void SetUp() override {
    SweepViewTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    windows_ = std::make_unique<SweepWindows>(*m_, host_, &owner_);
  }
  void TearDown() override { windows_.reset(); }

  // Runs cirvo-cli and reads the picture it wrote.
  QImage RunCli(const std::string& command, const std::string& example) {
    const std::string png = ToStdString(dir_.filePath("plot.png"));
    const std::string line = std::string(CIRVO_BINARY_DIR) + "/cirvo-cli " + command + " " +
                             CIRVO_SOURCE_DIR + "/data/examples/" + example + " --png " + png +
                             " > /dev/null 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    QImage image(ToQString(png));
    return image.convertToFormat(QImage::Format_RGB32);
  }

  QTemporaryDir dir_;
  std::unique_ptr<SweepWindows> windows_;
};

// A picture that cannot be written whole (a full disk; here a file size limit) used to leave
// a cut or empty file and exit 0.
TEST_F(CliPngTest, APictureThatCannotBeWrittenFailsAndLeavesNoFile) {
  const std::string png = ToStdString(dir_.filePath("cut.png"));
  const std::string line = std::string(CIRVO_BINARY_DIR) + "/cirvo-cli time " + CIRVO_SOURCE_DIR +
                           "/data/examples/rc_lowpass.ckt --png " + png + " > /dev/null 2>&1";
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 2000;
  setrlimit(RLIMIT_FSIZE, &small);
  const int status = std::system(line.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;  // output failed
  EXPECT_FALSE(QFile::exists(ToQString(png)));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
}

TEST_F(CliPngTest, FrequencyPlotIsTheWindowsPlot) {
  const QImage written = RunCli("freq", "rlc_bandpass.ckt");
  ASSERT_EQ(written.size(), QSize(513, 322));
  Open("rlc_bandpass.ckt");
  ChooseSweep(2);
  QtSurface& plot = windows_->Freq().PlotArea()->Surface();
  plot.SetFont(RasterSansFont().Family, kFreqPlotPicture.FontPoints, false);
  ASSERT_EQ(ToStdString(QRawFont::fromFont(plot.Font()).familyName()), RasterSansFont().Family);
  ASSERT_TRUE(windows_->ShowFrequency());
  const QImage shown = windows_->Freq().PlotArea()->Surface().Image();
  EXPECT_EQ(written, shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(CliPngTest, ScopeScreenIsTheWindowsScreen) {
  const QImage written = RunCli("time", "rc_lowpass.ckt");
  ASSERT_EQ(written.size(), QSize(493, 337));
  Open("rc_lowpass.ckt");
  ChooseSweep(1);
  QtSurface& screen = windows_->Scope().PlotArea()->Surface();
  screen.SetFont(RasterMonoFont().Family, kScopePlotPicture.FontPoints, false);
  ASSERT_TRUE(windows_->ShowTime());
  windows_->Scope().Trig()->click();
  const QImage shown = windows_->Scope().PlotArea()->Surface().Image();
  EXPECT_EQ(written, shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(CliPngTest, AFileThatCannotBeWrittenFails) {
  const std::string line = std::string(CIRVO_BINARY_DIR) + "/cirvo-cli freq " + CIRVO_SOURCE_DIR +
                           "/data/examples/rc_lowpass.ckt --png /nonexistent/dir/plot.png"
                           " > /dev/null 2>&1";
  EXPECT_NE(std::system(line.c_str()), 0);
}

QImage ToImage(const Bitmap& b) {
  return ToQImage(b).convertToFormat(QImage::Format_RGB32);
}

// Where two pictures differ, for the failure message.
std::string Differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  int n = 0, x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++n;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  return std::to_string(n) + " pixels differ in " + std::to_string(x0) + "," + std::to_string(y0) +
         " .. " + std::to_string(x1) + "," + std::to_string(y1);
}

// The lettering of cirvo-cli's pictures is the window's in the same face: every letter of both
// faces, kerned pairs, ligatures, Latin-1 text of old files and texts of several lines print the
// same pixels and move the text position by the same amount.
TEST(CliPngLettering, TextPrintsAsInTheWindow) {
  for (const PlotPicture* picture : {&kFreqPlotPicture, &kScopePlotPicture}) {
    SCOPED_TRACE(picture->FontName);
    QtSurface window(9000, 1200, 15);
    FontRasterSurface cli(9000, 1200, 15);
    cli.SetFont(picture->FontName, picture->FontPoints, false);
    window.SetFont(cli.Face().Family, picture->FontPoints, false);
    ASSERT_EQ(ToStdString(QRawFont::fromFont(window.Font()).familyName()), cli.Face().Family)
        << "fonts-dejavu-core is not installed";
    std::vector<std::string> texts = {"10kHz",
                                      "-20 dB",
                                      "Re .2 /div",
                                      "AVAW Te LT",
                                      "\xC2\xB5s 1k\xCE\xA9 45\xC2\xB0",
                                      "office flow",
                                      "\xB5s Latin-1",
                                      "two\nlines\r\nthree",
                                      "",
                                      "x\n"};
    std::string letters;
    for (int i = 0; i < cli.Face().GlyphCount; ++i) {
      const uint32_t c = cli.Face().Glyphs[i].Code;
      if (c >= 0xFB00 && c <= 0xFB04) continue;  // ligatures, printed from their letters
      letters += c < 0x80    ? std::string(1, char(c))
                 : c < 0x800 ? std::string{char(0xC0 | (c >> 6)), char(0x80 | (c & 63))}
                             : std::string{char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 63)),
                                           char(0x80 | (c & 63))};
      if (i % 40 == 39) letters += "\n";
    }
    texts.push_back(letters);
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      for (Surface* s : {static_cast<Surface*>(&window), static_cast<Surface*>(&cli)}) {
        s->ForeColour = 0x80FF00;
        s->Cls();
        s->CurrentX = 100;
        s->CurrentY = 75;
        s->Print(text);
        s->Print("|", true);
        s->Print("end");
      }
      EXPECT_NEAR(cli.CurrentX, window.CurrentX, 1e-6);
      EXPECT_NEAR(cli.CurrentY, window.CurrentY, 1e-6);
      EXPECT_NEAR(cli.TextWidth(text), window.TextWidth(text), 1e-6);
      EXPECT_NEAR(cli.TextHeight(text), window.TextHeight(text), 1e-6);
      const QImage a = ToImage(cli.Snapshot()),
                   b = window.Image().convertToFormat(QImage::Format_RGB32);
      EXPECT_TRUE(a == b) << Differences(a, b);
    }
  }
}

// Every example's plots, drawn by the same sweep on cirvo-cli's surface and on the window's
// (lettered in the same face): the frequency plot in dB, linear and polar, and the scope screen
// after one pass.
class CliPngPlots : public testing::SweepViewTest {
 protected:
  // A model started afresh with the example, as the program opens it.
  void Load(const std::string& example, int mode) {
    m_ = std::make_unique<Model>();
    m_->ProgramFolder = CIRVO_BINARY_DIR;
    ApplyStartDefaults(*m_);
    Open(example);
    ChooseSweep(mode);
  }
};

TEST_F(CliPngPlots, EveryExampleDrawsAsInTheWindow) {
  std::vector<std::string> examples;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(CIRVO_SOURCE_DIR) + "/data/examples"))
    if (e.path().extension() == ".ckt") examples.push_back(e.path().filename().string());
  std::sort(examples.begin(), examples.end());
  ASSERT_GT(examples.size(), 10u);
  int compared = 0;
  for (const std::string& example : examples) {
    SCOPED_TRACE(example);
    for (int yScale = 0; yScale <= 2; ++yScale) {
      SCOPED_TRACE("y scale " + std::to_string(yScale));
      QtSurface window(kFreqPlotPicture.WidthTwips, kFreqPlotPicture.HeightTwips, 15);
      FontRasterSurface cli(kFreqPlotPicture.WidthTwips, kFreqPlotPicture.HeightTwips, 15);
      window.SetFont(RasterSansFont().Family, kFreqPlotPicture.FontPoints, false);
      cli.SetFont(kFreqPlotPicture.FontName, kFreqPlotPicture.FontPoints, false);
      for (Surface* plot : {static_cast<Surface*>(&window), static_cast<Surface*>(&cli)}) {
        Load(example, 2);
        FreqState f;
        for (int i = 0; i < 9; ++i) f.Text1[i].Text = m_->SweepSettings[10 + i];
        f.SweepScale = LeadingNumber(m_->SweepSettings[19]) != 0 ? 1 : 0;
        f.YScale = yScale;
        f.FitLabels = true;
        m_->NewAnalysis = true;
        FindCoefficients(*m_, f, host_);
        if (m_->StatusCode == 0) FrequencySweep(*m_, f, *plot, host_);
      }
      const QImage a = ToImage(cli.Snapshot()),
                   b = window.Image().convertToFormat(QImage::Format_RGB32);
      EXPECT_TRUE(a == b) << Differences(a, b);
      ++compared;
    }
    QtSurface window(kScopePlotPicture.WidthTwips, kScopePlotPicture.HeightTwips, 15);
    FontRasterSurface cli(kScopePlotPicture.WidthTwips, kScopePlotPicture.HeightTwips, 15);
    for (Surface* screen : {static_cast<Surface*>(&window), static_cast<Surface*>(&cli)}) {
      Load(example, 1);
      FakeHost host;  // noise generators start from the same seed
      screen->SetFont(screen == &window ? RasterMonoFont().Family : kScopePlotPicture.FontName,
                      kScopePlotPicture.FontPoints, false);
      m_->AnalysisMode = 1;
      m_->NewAnalysis = true;
      FrmScoop scope(*m_, host, *screen);
      if (scope.Show()) scope.TrigClick();
    }
    const QImage a = ToImage(cli.Snapshot()),
                 b = window.Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(a == b) << "scope: " << Differences(a, b);
    // Something was drawn at all.
    EXPECT_GT(cli.InkPixels(), 1000);
    ++compared;
  }
  EXPECT_EQ(compared, 4 * int(examples.size()));
}

// --labels: the window's labelled picture, pixel for pixel, with the plain screen at its top;
// without --labels the picture stays the plain screen, and --labels alone is a usage error.
TEST_F(CliPngTest, LabelledScopePictureIsTheWindowsLabelledPicture) {
  const QImage plain = RunCli("time", "half_wave_rectifier.ckt");
  const QImage labelled = RunCli("time --labels", "half_wave_rectifier.ckt");
  ASSERT_EQ(plain.size(), QSize(493, 337));
  ASSERT_GT(labelled.height(), plain.height());
  EXPECT_EQ(labelled.width(), plain.width());
  EXPECT_EQ(labelled.copy(0, 0, plain.width(), plain.height()), plain);

  Open("half_wave_rectifier.ckt");
  ChooseSweep(1);
  QtSurface& screen = windows_->Scope().PlotArea()->Surface();
  screen.SetFont(RasterMonoFont().Family, kScopePlotPicture.FontPoints, false);
  ASSERT_TRUE(windows_->ShowTime());
  windows_->Scope().Trig()->click();
  const std::string png =
      LabelledScopePng(screen.Snapshot(), ScopeLabelsOf(*m_, windows_->Scope().Core().S));
  const QImage fromWindow =
      QImage::fromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG")
          .convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(labelled, fromWindow) << Differences(labelled, fromWindow);

  const std::string alone = std::string(CIRVO_BINARY_DIR) + "/cirvo-cli time " + CIRVO_SOURCE_DIR +
                            "/data/examples/rc_lowpass.ckt --labels > /dev/null 2>&1";
  const int status = std::system(alone.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
}

}  // namespace
}  // namespace cirvo
