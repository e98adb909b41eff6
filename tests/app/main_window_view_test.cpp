// The main window starts like the program: start-up sequence, caption, design size, canvas.
#include "main_window_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "files/file_menu.h"
#include "model/model.h"
#include "private_user_folders.h"
#include "qt_host.h"

namespace cirvo {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The machine may have the package installed; its system-wide entries must not count here.
    savedSystem_ = qgetenv("XDG_DATA_DIRS");
    hadSystem_ = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", dir_.filePath("system").toUtf8());
    m_ = std::make_unique<Model>();
  }
  void TearDown() override {
    if (hadSystem_) {
      qputenv("XDG_DATA_DIRS", savedSystem_);
    } else {
      qunsetenv("XDG_DATA_DIRS");
    }
  }
  QTemporaryDir dir_;
  testing::PrivateUserFolders folders_{dir_};
  QByteArray savedSystem_;
  bool hadSystem_ = false;
  std::unique_ptr<Model> m_;
  QtHost host_;
};

TEST_F(MainWindowTest, StartsWithTheCaptionAndTheDesignLayout) {
  MainWindowView window(*m_, host_);
  window.Start();
  window.show();
  EXPECT_EQ(window.windowTitle(), "CIRVO:   ");
  // A first start: node dots and printer set-up on, a new circuit beside the program.
  EXPECT_EQ(m_->Prefs[0], 1);
  EXPECT_EQ(m_->Prefs[5], 1);
  EXPECT_EQ(m_->Prefs[6], 0);
  EXPECT_EQ(m_->CircuitPath, host_.ProgramFolder() + "/Untitled.ckt");
  EXPECT_EQ(m_->SweepSettings[7], "10m");
  EXPECT_EQ(m_->TwipsPerPixel, 15);
  // 9360 x 5400 twips; the canvas at (840, 120), 9360 - 1080 wide and 5400 - 1500 high.
  EXPECT_EQ(window.size(), QSize(624, 360));
  EXPECT_EQ(window.CircuitFrame()->geometry(), QRect(56, 8, 552, 260));
  EXPECT_EQ(window.Core().CircuitWidth, 8280);
  EXPECT_EQ(window.Core().CircuitHeight, 3900);
  // The picture behind the canvas is at least as large as the part shown.
  EXPECT_GE(window.Circuit()->Surface().ScaleWidth(), 8280);
  EXPECT_GE(window.Circuit()->Surface().ScaleHeight(), 3900);
  EXPECT_EQ(window.Circuit()->Surface().Point(4000, 2000), kWhite);
  EXPECT_EQ(window.Text2()->y(), (5400 - 1215) / 15);
  EXPECT_EQ(window.Label1()->y(), (5400 - 1200) / 15);
  // The file type was registered in the user's data folder.
  EXPECT_TRUE(QFile::exists(dir_.filePath("data/applications/cirvo.desktop")));
}

TEST_F(MainWindowTest, AnInstalledPackagesRegistrationIsNotRepeatedForTheUser) {
  // The package's desktop entry and MIME type in a system data folder of XDG_DATA_DIRS.
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("system/applications")));
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("system/mime/packages")));
  for (const char* name : {"system/applications/cirvo.desktop", "system/mime/packages/cirvo.xml"}) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  qputenv("XDG_DATA_DIRS", ("/nonexistent:" + dir_.filePath("system")).toUtf8());
  MainWindowView window(*m_, host_);
  window.Start();
  EXPECT_FALSE(QFile::exists(dir_.filePath("data/applications/cirvo.desktop")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("data/mime/packages/cirvo.xml")));
}

TEST_F(MainWindowTest, ResizeRules) {
  struct Case {
    QSize window;  // pixels
    QSize canvas;
  } cases[] = {
      {{624, 360}, {552, 260}},
      {{800, 500}, {(11000 - 1080) / 15, (7500 - 1500) / 15}},  // no wider than 9920 twips
  };
  MainWindowView window(*m_, host_);
  window.Start();
  window.show();
  for (const Case& c : cases) {
    window.resize(c.window);
    EXPECT_EQ(window.CircuitFrame()->size(), c.canvas)
        << c.window.width() << "x" << c.window.height();
  }
  // A window asked to be 110 pixels high keeps its minimum size, and the canvas its rules.
  window.resize(700, 110);
  EXPECT_GE(window.height(), MainWindowView::kMinClientHeight / 15);
  EXPECT_EQ(window.CircuitFrame()->height(), (window.height() * 15 - 1500) / 15);
}

TEST_F(MainWindowTest, CaptionAndRecentEntryFollowTheLoadedCircuit) {
  const QString path = dir_.filePath("RC filter.ckt");
  MainWindowView window(*m_, host_);
  window.Start();
  // A one-resistor circuit saved, forgotten and loaded again as from the recent list.
  InsertElement(*m_, 0, 34, 2, 0, "10k");
  m_->CircuitPath = path.toStdString();
  SaveCircuit(*m_, {});
  ASSERT_EQ(m_->StatusCode, 0) << m_->StatusDetail;
  ASSERT_TRUE(QFile::exists(path));
  NewCircuit(*m_);
  m_->CircuitPath = path.toStdString();
  window.Core().MnuFileClick(kFileLoad);
  window.Mirror();
  ASSERT_EQ(m_->StatusCode, 0) << m_->StatusMessage;
  EXPECT_EQ(m_->ElementText[m_->PartEnd[1]], "10k");
  EXPECT_EQ(window.windowTitle(), "CIRVO:   RC filter");
  ASSERT_EQ(window.Recent().RecentCount, 0);
  QAction* recent = nullptr;
  for (QAction* a : window.MnuFile()->actions())
    if (a->text() == "RC filter") recent = a;
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->isVisible());
  window.MnuFile()->actions()[0]->trigger();  // "&New"
  EXPECT_EQ(window.windowTitle(), "CIRVO:   ");
}

// Answers the next modal dialog (the save question) with the given button.
void AnswerNextQuestion(QMessageBox::StandardButton button) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, button] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      box->button(button)->click();
    }
  });
  timer->start();
}

TEST_F(MainWindowTest, ClosingAnUnsavedCircuitAsksAndCancelKeepsTheWindow) {
  MainWindowView window(*m_, host_);
  window.Start();
  window.show();
  host_.SaveSetting("Cirvo", "Prefs", "MRU0", "unchanged");
  m_->Unsaved = true;
  AnswerNextQuestion(QMessageBox::Cancel);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(host_.GetSetting("Cirvo", "Prefs", "MRU0", "?"), "unchanged");
  AnswerNextQuestion(QMessageBox::No);
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  // Quitting stores the (empty) recent list.
  EXPECT_EQ(host_.GetSetting("Cirvo", "Prefs", "MRU0", "?"), "");
}

}  // namespace
}  // namespace cirvo
