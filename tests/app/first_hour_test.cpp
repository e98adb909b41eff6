// The main window as a new user first meets it: the text box under the canvas tells what it
// takes for the element selected, Help "Getting Started" opens its page in the help viewer and
// File "Open Example..." opens the file dialog in the examples folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/value_box_hint.h"
#include "main_window_view.h"
#include "model/model.h"
#include "private_user_folders.h"
#include "qt_host.h"
#include "qt_text.h"

namespace cirvo {
namespace {

void Click(QWidget* widget, QPoint at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

// The canvas point (pixels) at the middle of the edge of locator loc.
QPoint CellMiddle(int loc) {
  const int a = loc < 0 ? -loc : loc, col = a % 16, row = a / 16;
  const int h = loc < 1 ? 300 : 0;
  return QPoint((600 * col + h) / 15, (600 * row + h) / 15);
}

// Answers every message box with OK and every file dialog with a cancel, keeping both.
class NewUserHost : public QtHost {
 public:
  std::vector<std::string> Titles;
  std::vector<FileDialogRequest> Dialogs;
  std::optional<std::string> Answer;
  MsgResult MessageBox(const std::string&, const std::string& title, MsgButtons, MsgIcon) override {
    Titles.push_back(title);
    return MsgResult::Ok;
  }
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override {
    Dialogs.push_back(request);
    return Answer;
  }
};

class FirstHourWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    m_ = std::make_unique<Model>();
    window_ = std::make_unique<MainWindowView>(*m_, host_);
    window_->Start();
    window_->show();
  }
  void TearDown() override {
    m_->Unsaved = false;
    window_.reset();
  }
  void Place(int tool, int loc) {
    Click(window_->Toolbar(), QPoint(20, 24 * tool + 12));
    Click(window_->Circuit(), CellMiddle(loc));
  }

  QTemporaryDir dir_;
  testing::PrivateUserFolders folders_{dir_};
  NewUserHost host_;
  std::unique_ptr<Model> m_;
  std::unique_ptr<MainWindowView> window_;
};

TEST_F(FirstHourWindow, TheTextBoxHintChangesWithTheSelectedElementKind) {
  QLineEdit* box = window_->Text2();
  EXPECT_TRUE(box->placeholderText().isEmpty());  // nothing selected yet
  struct Step {
    int tool, loc, kind;
  } steps[] = {{6, -17, kVoltageSource},   {2, 18, kResistor}, {3, -18, kCapacitor},
               {4, 20, kInductor},         {5, -20, kDiode},   {7, -22, kCurrentSource},
               {8, 24, kControlledVoltage}};
  QString previousTip;
  for (const Step& s : steps) {
    Place(s.tool, s.loc);
    const ValueBoxHint hint = ValueBoxHintFor(s.kind);
    ASSERT_TRUE(box->isEnabled()) << s.kind;
    EXPECT_TRUE(box->text().isEmpty()) << s.kind;  // a new element: the placeholder shows
    EXPECT_EQ(ToStdString(box->placeholderText()), hint.Placeholder) << s.kind;
    EXPECT_EQ(ToStdString(box->toolTip()), hint.ToolTip) << s.kind;
    EXPECT_NE(box->toolTip(), previousTip) << s.kind;
    previousTip = box->toolTip();
  }
  // The source asks for a generator name, with two names that work.
  Click(window_->Toolbar(), QPoint(20, 12));
  Click(window_->Circuit(), CellMiddle(-17));
  EXPECT_TRUE(box->placeholderText().contains("Sine1"));
  EXPECT_TRUE(box->toolTip().contains("Sine1") && box->toolTip().contains("Steps1"));
  // A typed value keeps the hint in the tooltip.
  Click(window_->Circuit(), CellMiddle(18));
  box->setFocus();
  for (QChar c : QString("1k")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
  }
  EXPECT_EQ(m_->ElementText[2], "1k");
  // ... under the line that says what the value reads as.
  EXPECT_EQ(ToStdString(box->toolTip()),
            "Reads as 1 k\u03A9\n\n" + ValueBoxHintFor(kResistor).ToolTip);
  // A wire has no text: the box is off and its hint gone.
  Place(1, 34);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_TRUE(box->placeholderText().isEmpty());
  EXPECT_TRUE(box->toolTip().isEmpty());
}

TEST_F(FirstHourWindow, HelpGettingStartedOpensItsPageInTheHelpViewer) {
  ASSERT_NE(window_->GettingStartedItem(), nullptr);
  EXPECT_EQ(window_->GettingStartedItem()->text(), "Getting Started");
  window_->GettingStartedItem()->trigger();
  QTextBrowser* help = host_.HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->source().fileName(), "getting_started.html");
  EXPECT_TRUE(help->document()->toPlainText().contains("Getting Started"));
  EXPECT_TRUE(host_.Titles.empty());
  help->close();
  // Without help pages: a "Sorry ..." box instead.
  host_.SetHelpFolder(dir_.filePath("nohelp").toStdString());
  window_->GettingStartedItem()->trigger();
  EXPECT_EQ(host_.Titles, std::vector<std::string>{"Sorry ..."});
}

TEST_F(FirstHourWindow, OpenExampleOpensTheDialogInTheExamplesFolder) {
  ASSERT_NE(window_->OpenExampleItem(), nullptr);
  const std::string examples = host_.ProgramFolder() + "/examples";
  host_.Answer = examples + "/rc_lowpass.ckt";
  window_->OpenExampleItem()->trigger();
  ASSERT_EQ(host_.Dialogs.size(), 1u);
  EXPECT_EQ(host_.Dialogs[0].StartFolder, examples);
  EXPECT_EQ(m_->CircuitPath, examples + "/rc_lowpass.ckt");
  EXPECT_EQ(window_->windowTitle(), "CIRVO:   rc_lowpass");
  EXPECT_EQ(m_->StatusCode, 0);
}

}  // namespace
}  // namespace cirvo
