// The about window on the screen with a description too long to lay out at once.
#include "info_view.h"

#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
}  // namespace cirvo
