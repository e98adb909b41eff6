// The about window on the screen with a description too long to lay out at once.
#include "info_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace cirvo {
namespace {

// The box must never hold a block longer than the core allows: laying out one long block is
// what froze the window (80 s for 1 MB without blanks).
TEST(InfoViewTest, AHugeDescriptionWithoutBlanksIsShownReadOnlyInShortBlocks) {
  Model m;
  m.CircuitInfo = "Title\r\n" + std::string(15u << 20, 'x');
  InfoView view(m);
  view.ShowModeless();
  QApplication::processEvents();
  QPlainTextEdit* box = view.InfoField();
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_FALSE(box->toolTip().isEmpty());
  int longest = 0;
  for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
    longest = std::max(longest, b.length() - 1);
  EXPECT_LE(longest, int(FrmInfo::kLongestShownLine));
  EXPECT_GT(box->document()->blockCount(), 3800);
  view.done(0);
  EXPECT_EQ(m.CircuitInfo.size(), 7 + (15u << 20));  // kept as it was

  // An ordinary description stays editable.
  m.CircuitInfo = "RC low-pass";
  view.ShowModeless();
  EXPECT_FALSE(view.InfoField()->isReadOnly());
  view.InfoField()->setPlainText("edited");
  view.done(0);
  EXPECT_EQ(m.CircuitInfo, "edited");
}

// The licence stands under the version, whole, above the description's caption.
TEST(InfoViewTest, TheLicenceIsShownWholeUnderTheVersion) {
  Model m;
  InfoView view(m);
  view.ShowModeless();
  QApplication::processEvents();
  QLabel* licence = view.Licence();
  ASSERT_NE(licence, nullptr);
  EXPECT_TRUE(licence->isVisible());
  EXPECT_EQ(licence->text().toStdString(), FrmInfo(m).Licence.Caption);
  EXPECT_GE(licence->geometry().top(), view.Vers()->geometry().bottom());
  EXPECT_LE(licence->geometry().right(), view.width());
  const QRect needed = licence->fontMetrics().boundingRect(QRect(0, 0, licence->width(), 1000),
                                                           Qt::TextWordWrap, licence->text());
  EXPECT_LE(needed.height(), licence->height()) << "the licence is cut off";
  view.done(0);
}

}  // namespace
}  // namespace cirvo
