// cirvo-cli's --png writes the plot as the window shows it: the same pixels as the window's
// picture after the same sweep.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>

#include "freq_view.h"
#include "scope_view.h"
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
  ASSERT_TRUE(windows_->ShowFrequency());
  const QImage shown = windows_->Freq().PlotArea()->Surface().Image();
  EXPECT_EQ(written, shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(CliPngTest, ScopeScreenIsTheWindowsScreen) {
  const QImage written = RunCli("time", "rc_lowpass.ckt");
  ASSERT_EQ(written.size(), QSize(493, 337));
  Open("rc_lowpass.ckt");
  ChooseSweep(1);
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

}  // namespace
}  // namespace cirvo
