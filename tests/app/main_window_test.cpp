// The main window used as the user uses it: real mouse and key events on the toolbar, the canvas
// and the text box; what it shows checked on the pixels of the pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "files/file_menu.h"
#include "main_window_view.h"
#include "model/model.h"
#include "model/status.h"
#include "private_user_folders.h"
#include "qt_host.h"
#include "qt_text.h"
#include "scope_view.h"
#include "sweep_windows.h"

namespace cirvo {
namespace {

constexpr int kTpp = 15;

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(widget, QEvent::MouseButtonPress, at, button, modifiers);
  SendMouse(widget, QEvent::MouseButtonRelease, at, button, modifiers);
}

void DoubleClick(QWidget* widget, QPoint at) {
  Click(widget, at);
  SendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

// Lets the event loop run for a while (the status timer ticks every 500 ms).
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The canvas point (pixels) at the middle of the edge of locator loc.
QPoint CellMiddle(int loc) {
  const int a = loc < 0 ? -loc : loc, col = a % 16, row = a / 16;
  const int h = loc < 1 ? 300 : 0;
  return QPoint((600 * col + h) / kTpp, (600 * row + h) / kTpp);
}

// Top-left corner of the cell of locator loc, pixels.
QPoint CellCorner(int loc) {
  const int a = loc < 0 ? -loc : loc, col = a % 16, row = a / 16;
  return loc > 0 ? QPoint((600 * col - 300) / kTpp, (600 * row - 300) / kTpp)
                 : QPoint(600 * col / kTpp, 600 * row / kTpp);
}

bool IsBlack(const QImage& image, int x, int y) {
  return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

// Every stroke pixel of element picture index is black on the canvas at the cell of loc, away
// from the cell's border (shared with the neighbours, whose leads invert it again) and from the
// rows above fromRow (where the element's text may lie); returns the number of pixels checked.
int CheckStrokes(const MainWindowView& window, int loc, int index, int fromRow = 1) {
  const QImage image = window.Circuit()->Surface().Image();
  const Bitmap& symbol = window.Symbols().MySymbols[size_t(index)];
  const QPoint corner = CellCorner(loc);
  int strokes = 0;
  for (int y = fromRow; y < symbol.Height - 1; ++y)
    for (int x = 1; x < symbol.Width - 1; ++x) {
      if (symbol.At(x, y) != kWhite) continue;
      ++strokes;
      EXPECT_TRUE(IsBlack(image, corner.x() + x, corner.y() + y))
          << "picture " << index << " pixel (" << x << ", " << y << ") at locator " << loc;
    }
  return strokes;
}

// A host that answers every message box with OK and keeps what it showed.
class RecordingHost : public QtHost {
 public:
  struct Box {
    std::string text, title;
    MsgIcon icon;
  };
  std::vector<Box> Boxes;
  MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons,
                       MsgIcon icon) override {
    Boxes.push_back({text, title, icon});
    return MsgResult::Ok;
  }
};

class MainWindowUse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    m_ = std::make_unique<Model>();
    window_ = std::make_unique<MainWindowView>(*m_, host_);
    window_->Start();
    window_->show();
    // Node dots would mix with the strokes under test.
    m_->Prefs[0] = 0;
    window_->Core().RefreshCircuit();
    window_->Mirror();
  }
  void TearDown() override {
    m_->Unsaved = false;
    window_.reset();
  }
  void Load(const std::string& name) {
    m_->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + name;
    window_->Core().MnuFileClick(kFileLoad);
    window_->Mirror();
    ASSERT_EQ(m_->StatusCode, 0) << m_->StatusMessage;
  }
  // Toolbar button k (tool k) pressed and released.
  void Tool(int k) { Click(window_->Toolbar(), QPoint(20, 24 * k + 12)); }
  void Place(int tool, int loc) {
    Tool(tool);
    Click(window_->Circuit(), CellMiddle(loc));
  }

  QTemporaryDir dir_;
  testing::PrivateUserFolders folders_{dir_};
  std::unique_ptr<Model> m_;
  RecordingHost host_;
  std::unique_ptr<MainWindowView> window_;
};

TEST_F(MainWindowUse, AnExampleShowsEachSymbolAtItsCell) {
  Load("rc_lowpass.ckt");
  EXPECT_EQ(window_->windowTitle(), "CIRVO:   rc_lowpass");
  // The texts are shown: "1k" above the resistor at (X + 175, Y + 30) of its cell.
  const QPoint resistor = CellCorner(18);
  int textPixels = 0;
  for (int y = 2; y < 15; ++y)
    for (int x = 12; x < 30; ++x)
      textPixels +=
          IsBlack(window_->Circuit()->Surface().Image(), resistor.x() + x, resistor.y() + y);
  EXPECT_GT(textPixels, 10);

  // Without texts and probe numbers the canvas is exactly the pictures combined by inversion
  // on white, each at the corner of its cell; an upright element takes picture index + 12.
  struct Case {
    int loc, kind, picture;
  } cases[] = {{-17, 6, 18}, {18, 2, 2}, {-18, 3, 15}, {34, 1, 1}, {-33, 10, 22}};
  ASSERT_EQ(m_->PartEnd[1], 5);
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(m_->Elements[size_t(r)].Loc, cases[r - 1].loc);
    EXPECT_EQ(m_->Elements[size_t(r)].Kind, cases[r - 1].kind);
    m_->ElementText[size_t(r)].clear();
    m_->Elements[size_t(r)].Label = 0;
  }
  window_->Core().RefreshCircuit();
  window_->Mirror();
  const QImage image = window_->Circuit()->Surface().Image();
  const int w = window_->CircuitFrame()->width(), h = window_->CircuitFrame()->height();
  std::vector<uint8_t> expected(size_t(w) * h, 0);  // 1 = black
  for (const Case& c : cases) {
    const Bitmap& symbol = window_->Symbols().MySymbols[size_t(c.picture)];
    ASSERT_EQ(symbol.Width, 41);
    const QPoint corner = CellCorner(c.loc);
    for (int y = 0; y < 41; ++y)
      for (int x = 0; x < 41; ++x)
        if (symbol.At(x, y) == kWhite) expected[size_t(corner.y() + y) * w + corner.x() + x] ^= 1;
  }
  int black = 0, wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool b = IsBlack(image, x, y);
      black += b;
      if (b != bool(expected[size_t(y) * w + x])) {
        if (++wrong < 10) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(black, 150);
}

TEST_F(MainWindowUse, ToolsAndClicksDrawAnRcCircuitAndTheEraserTakesASymbolAway) {
  // The toolbar shows the chosen tool inverted: the resistor button's blank corner turns black
  // and the arrow's turns white again.
  const QImage before = window_->Toolbar()->Surface().Image();
  ASSERT_TRUE(IsBlack(before, 3, 2));
  ASSERT_FALSE(IsBlack(before, 3, 24 * 2 + 2));
  Tool(2);
  EXPECT_EQ(window_->Core().CurrentTool, 2);
  const QImage after = window_->Toolbar()->Surface().Image();
  EXPECT_FALSE(IsBlack(after, 3, 2));
  EXPECT_TRUE(IsBlack(after, 3, 24 * 2 + 2));

  // A source, a capacitor, wires and ground, then a resistor typed to 1k.
  Place(6, -33);
  Place(1, 35);
  Place(3, -35);
  Place(1, 50);
  Place(1, 51);
  Place(10, -49);
  const QImage withoutResistor = window_->Circuit()->Surface().Image().copy();
  Place(2, 34);
  EXPECT_TRUE(window_->Label1()->text().startsWith("R ("))
      << ToStdString(window_->Label1()->text());
  ASSERT_TRUE(window_->Text2()->isEnabled());
  Type(window_->Text2(), "1k");
  struct Row {
    int loc, kind;
    const char* text;
  } rows[] = {{-33, 6, ""}, {35, 1, ""},   {-35, 3, ""}, {50, 1, ""},
              {51, 1, ""},  {-49, 10, ""}, {34, 2, "1k"}};
  ASSERT_EQ(m_->PartEnd[1], 7);
  for (int r = 1; r <= 7; ++r) {
    EXPECT_EQ(m_->Elements[size_t(r)].Loc, rows[r - 1].loc) << "row " << r;
    EXPECT_EQ(m_->Elements[size_t(r)].Kind, rows[r - 1].kind) << "row " << r;
    EXPECT_EQ(m_->ElementText[size_t(r)], rows[r - 1].text) << "row " << r;
  }
  EXPECT_TRUE(m_->Unsaved);
  EXPECT_GT(CheckStrokes(*window_, 34, 2, 16), 20);
  EXPECT_GT(CheckStrokes(*window_, -35, 15), 20);
  EXPECT_NE(window_->Circuit()->Surface().Image(), withoutResistor);

  // Selecting the resistor again shows its nodes: source, resistor and capacitor in a loop.
  Tool(0);
  Click(window_->Circuit(), CellMiddle(34));
  EXPECT_EQ(window_->Text2()->text(), "1k");
  EXPECT_EQ(ToStdString(window_->Label1()->text()), "R ( 1 -   2 )   R1");

  // The eraser takes the resistor, its picture and its text away: the canvas is again what it
  // was before the resistor came.
  Tool(11);
  Click(window_->Circuit(), CellMiddle(34));
  EXPECT_EQ(m_->PartEnd[1], 6);
  EXPECT_EQ(ToStdString(window_->Label1()->text()), "Gone !  ");
  const QImage erased = window_->Circuit()->Surface().Image();
  int differ = 0;
  for (int y = 0; y < erased.height(); ++y)
    for (int x = 0; x < erased.width(); ++x)
      differ += (erased.pixel(x, y) & 0xFFFFFF) != (withoutResistor.pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(differ, 0);
  // Undo puts it back where it was.
  window_->EditItem(0)->trigger();
  EXPECT_EQ(m_->PartEnd[1], 7);
  EXPECT_GT(CheckStrokes(*window_, 34, 2, 16), 20);
}

// Chooses the item with the given text from the next pop-up menu shown.
void ChooseFromNextPopup(QMenu* menu, const QString& text, QStringList* enabled) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [menu, timer, text, enabled] {
    if (!menu->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isEnabled() && !a->isSeparator()) enabled->append(a->text());
      if (a->text() == text) chosen = a;
    }
    if (chosen && chosen->isEnabled()) {
      // Return on the highlighted item chooses it, as a click would.
      menu->setActiveAction(chosen);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(menu, &enter);
    }
    if (menu->isVisible()) menu->close();
  });
  timer->start();
}

TEST_F(MainWindowUse, RightButtonOpensThePopupMenuOfTheElement) {
  Load("rc_lowpass.ckt");
  Wait(50);  // the window on the screen, as when the user clicks
  // Over nothing only "Paste" can be chosen.
  QStringList enabled;
  ChooseFromNextPopup(window_->MnuPopup(), "Paste", &enabled);
  Click(window_->Circuit(), CellMiddle(40), Qt::RightButton);
  EXPECT_EQ(enabled, QStringList({"Paste"}));
  // Over the resistor: "Make Variable" gives it the arrow of the variable component.
  enabled.clear();
  ChooseFromNextPopup(window_->MnuPopup(), "Make Variable", &enabled);
  Click(window_->Circuit(), CellMiddle(18), Qt::RightButton);
  EXPECT_TRUE(enabled.contains("Properties"));
  EXPECT_FALSE(enabled.contains("Paste"));
  EXPECT_EQ(m_->VariableElement, 2);
  enabled.clear();
  ChooseFromNextPopup(window_->MnuPopup(), "Remove variable", &enabled);
  Click(window_->Circuit(), CellMiddle(18), Qt::RightButton);
  EXPECT_EQ(m_->VariableElement, 0);
}

TEST_F(MainWindowUse, ABandFromTheToolbarSelectsABoxThatTheDeleteKeyEmpties) {
  Load("rc_lowpass.ckt");
  // A double-click on the toolbar starts the band: the canvas shows a crosshair.
  DoubleClick(window_->Toolbar(), QPoint(20, 12));
  EXPECT_EQ(window_->Core().SelectState, 1);
  EXPECT_EQ(window_->Circuit()->cursor().shape(), Qt::CrossCursor);
  // Drawn around the capacitor: (1250, 350) to (1650, 1250) twips, which snaps to the box
  // (1201, 301) - (1799, 1499) with only the capacitor's centre (1500, 900) inside.
  const QPoint from(1250 / kTpp, 350 / kTpp), to(1650 / kTpp, 1250 / kTpp);
  SendMouse(window_->Circuit(), QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int i = 1; i <= 4; ++i) {
    const QPoint step = from + (to - from) * i / 4;
    QMouseEvent move(QEvent::MouseMove, QPointF(step),
                     QPointF(window_->Circuit()->mapToGlobal(step)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window_->Circuit(), &move);
  }
  SendMouse(window_->Circuit(), QEvent::MouseButtonRelease, to, Qt::LeftButton);
  ASSERT_EQ(window_->Core().SelectState, 2);
  EXPECT_EQ(window_->Circuit()->cursor().shape(), Qt::ArrowCursor);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(window_->Circuit(), &del);
  EXPECT_EQ(window_->Core().SelectState, 0);
  EXPECT_EQ(window_->Core().BoxX1, 1201);
  EXPECT_EQ(window_->Core().BoxY2, 1499);
  // The capacitor is gone; source, resistor, wire and ground stay.
  ASSERT_EQ(m_->PartEnd[1], 4);
  EXPECT_EQ(m_->Elements[1].Kind, 6);
  EXPECT_EQ(m_->Elements[2].Kind, 2);
  EXPECT_EQ(m_->Elements[3].Kind, 1);
  EXPECT_EQ(m_->Elements[4].Kind, 10);
  // Undo brings it back.
  window_->EditItem(0)->trigger();
  EXPECT_EQ(m_->PartEnd[1], 5);
  EXPECT_EQ(m_->Elements[5].Kind, 3);
}

TEST_F(MainWindowUse, ResizingMovesTheCornerPictureLineAndTextBox) {
  window_->resize(700, 420);  // 10500 x 6300 twips
  EXPECT_EQ(window_->Hoekje()->pos(), QPoint((10500 - 390) / kTpp, (6300 - 885) / kTpp));
  EXPECT_EQ(window_->Line1()->width(), (10500 - 300) / kTpp);
  EXPECT_EQ(window_->Text2()->y(), (6300 - 1215) / kTpp);
  EXPECT_EQ(window_->Text2()->width(), (10500 / 2 - 1500) / kTpp);
  EXPECT_EQ(window_->CircuitFrame()->size(), QSize((10500 - 1080) / kTpp, (6300 - 1500) / kTpp));
  // The picture under the canvas has grown with it, so a redraw reaches the new area.
  EXPECT_GE(window_->Circuit()->height(), (6300 - 1500) / kTpp);
}

TEST_F(MainWindowUse, MenusHaveTheirCaptionsAndShortcuts) {
  auto captions = [](QMenu* menu) {
    QStringList list;
    for (QAction* a : menu->actions()) list << (a->isSeparator() ? "-" : a->text());
    return list;
  };
  EXPECT_EQ(captions(window_->MnuEdit()),
            QStringList({"Undo", "-", "Cu&t", "Copy Selection", "Copy Circuit", "Paste"}));
  EXPECT_FALSE(window_->EditItem(0)->isEnabled());  // nothing to undo at start
  EXPECT_EQ(window_->EditItem(0)->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(window_->EditItem(2)->shortcut(), QKeySequence("Ctrl+X"));
  EXPECT_EQ(window_->EditItem(3)->shortcut(), QKeySequence("Ctrl+C"));
  EXPECT_EQ(window_->EditItem(5)->shortcut(), QKeySequence("Ctrl+V"));
  EXPECT_EQ(captions(window_->MnuCircuit()),
            QStringList({"New Subcircuit", "Library...", "Duplicate", "Preferences", "Timer", "-",
                         "Net list", "Sorted list", "State", "Debug", "Switch"}));
  EXPECT_EQ(window_->CircuitItem(2)->shortcut(), QKeySequence("Ctrl+D"));
  // The debug listings only in debug mode.
  EXPECT_FALSE(window_->CircuitItem(7)->isVisible());
  EXPECT_TRUE(window_->CircuitItem(8)->isVisible());
  EXPECT_EQ(window_->NewSubItem(0)->text(), "2-nodes");
  EXPECT_EQ(window_->NewSubItem(2)->text(), "6-nodes");
  EXPECT_EQ(captions(window_->MnuSweep()),
            QStringList({"Frequency", "Time", "Resume Analysis", "-", "Sweep Values..."}));
  // "Getting Started" stands above the documented entries, "Open Example..." below "&Open".
  EXPECT_EQ(captions(window_->MnuHelp()),
            QStringList({"Getting Started", "Index", "Search", "-", "About ...", "Calculator"}));
  EXPECT_EQ(captions(window_->MnuPopup()),
            QStringList({"Cut", "Copy", "Paste", "Duplicate", "Make Variable", "-", "Properties"}));
  QStringList file = captions(window_->MnuFile());
  EXPECT_EQ(file.mid(0, 5), QStringList({"&New", "&Open", "Open Example...", "&Save", "Save &as"}));
  EXPECT_EQ(file.last(), "&Quit");
  EXPECT_EQ(window_->MnuFile()->actions().last()->shortcut(), QKeySequence("Ctrl+Q"));
}

TEST_F(MainWindowUse, NetListShowsOverTheCanvasUntilTheNextClick) {
  Load("rc_lowpass.ckt");
  window_->CircuitItem(6)->trigger();
  ASSERT_TRUE(window_->LstBox()->isVisible());
  ASSERT_GE(window_->LstBox()->count(), 3);
  EXPECT_EQ(window_->LstBox()->item(0)->text(), "--- Netlist ----");
  EXPECT_EQ(window_->LstBox()->item(1)->text(), "Lbl,Ty,Nodes = Value ");
  EXPECT_EQ(window_->LstBox()->geometry().topLeft(), window_->CircuitFrame()->geometry().topLeft());
  Click(window_->Circuit(), CellMiddle(40));
  EXPECT_FALSE(window_->LstBox()->isVisible());
}

TEST_F(MainWindowUse, StatusCodeShowsWithinHalfASecond) {
  m_->StatusCode = kStatusTooManyLabels;
  m_->StatusDetail = "x";
  Wait(700);
  EXPECT_EQ(ToStdString(window_->Label1()->text()),
            std::string(StatusText(kStatusTooManyLabels)) + " x");
  // A click on the canvas clears it.
  Click(window_->Circuit(), CellMiddle(40));
  EXPECT_EQ(m_->StatusCode, 0);
}

TEST_F(MainWindowUse, DoubleClickOnAnInstanceOpensItsSubcircuitAndTheSymbolReturns) {
  Load("subcircuit_ladder.ckt");
  const int size = m_->SubSize[1];
  DoubleClick(window_->Circuit(), CellMiddle(17));
  ASSERT_EQ(m_->CurrentSub, 1);
  EXPECT_TRUE(window_->Small()->isVisible());
  EXPECT_TRUE(window_->Big()->isVisible());
  EXPECT_EQ(window_->CircuitFrame()->size(),
            QSize(3225 / kTpp, int(std::lround((600.0 * size + 1495) / kTpp))));
  EXPECT_EQ(ToStdString(window_->Label2()->text()), "Subcircuit nr  1");
  EXPECT_EQ(ToStdString(window_->LblAlpha()->text()), "@ = 1k");
  EXPECT_TRUE(window_->Label3()->isVisible());
  // The enlarged symbol is the true-size one, five screen pixels to a symbol pixel.
  const QImage small = window_->Small()->Surface().Image();
  const QImage big = window_->Big()->Surface().Image();
  int compared = 0;
  for (int y = 0; y < 41; y += 4)
    for (int x = 0; x < 41; x += 4) {
      if (x == 0 || y == 0 || x == 40 || y == 40) continue;  // terminal marks may lie there
      EXPECT_EQ(IsBlack(small, x, y), IsBlack(big, 1 + 5 * x + 2, 1 + 5 * y + 2)) << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 50);
  // A click on the true-size symbol goes back to the main circuit.
  Click(window_->Small(), QPoint(20, 20));
  EXPECT_EQ(m_->CurrentSub, 0);
  EXPECT_FALSE(window_->Small()->isVisible());
  EXPECT_EQ(window_->CircuitFrame()->size(), QSize(8280 / kTpp, 3900 / kTpp));
}

TEST_F(MainWindowUse, HelpSearchFindsAKeywordByItsFirstLetters) {
  window_->HelpItem(1)->trigger();
  HelpSearchView* search = window_->KeywordSearch();
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->isVisible());
  ASSERT_GT(search->List()->count(), 20);
  search->Key()->setText("induc");
  ASSERT_GE(search->List()->currentRow(), 0);
  EXPECT_TRUE(search->List()->currentItem()->text().startsWith("induc", Qt::CaseInsensitive));
  search->Display()->click();
  QTextBrowser* help = host_.HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->source().toString().contains(".html"))
      << ToStdString(help->source().toString());
  search->close();
  help->close();
  // "Index" shows the contents.
  window_->HelpItem(0)->trigger();
  EXPECT_TRUE(help->source().toString().endsWith("index.html"));
  help->close();
}

TEST_F(MainWindowUse, WithoutHelpPagesIndexAndSearchSaySorry) {
  QTemporaryDir empty;
  host_.SetHelpFolder(empty.path().toStdString());
  for (int item : {0, 1}) {
    host_.Boxes.clear();
    window_->HelpItem(item)->trigger();
    ASSERT_EQ(host_.Boxes.size(), 1u);
    EXPECT_EQ(host_.Boxes[0].title, "Sorry ...");
    EXPECT_EQ(host_.Boxes[0].text,
              "Unable to display help Contents.\rThere is no Help associated with this "
              "application.  ");
    EXPECT_EQ(host_.Boxes[0].icon, MsgIcon::Information);
  }
  EXPECT_EQ(window_->KeywordSearch(), nullptr);
}

TEST_F(MainWindowUse, SweepTimeAnalysesTheCircuitDrawnAndShowsTheScope) {
  Load("rc_lowpass.ckt");
  // One more edit: the analysis must run on the way to the scope.
  Place(1, 40);
  window_->MnuSweep()->actions()[1]->trigger();
  EXPECT_EQ(m_->AnalysisMode, 1);
  EXPECT_EQ(m_->StatusCode, 0) << StatusText(m_->StatusCode);
  EXPECT_EQ(m_->StateCount, 1);  // the capacitor voltage
  EXPECT_TRUE(window_->Sweeps().Scope().isVisible());
  // The deactivation selected the arrow tool again.
  EXPECT_EQ(window_->Core().CurrentTool, 0);
  window_->CloseSweepWindows();
}

// Typing a value with real key events: the box's tooltip says what the program reads from it,
// in its units ("4K7" is 4 ohm by the notation rules: K is no multiplier letter); the text stays
// as typed.
TEST_F(MainWindowUse, TheValueBoxTellsWhatATypedValueReadsAs) {
  Place(2, 34);
  ASSERT_TRUE(window_->Text2()->isEnabled());
  Type(window_->Text2(), "4K7");
  EXPECT_EQ(window_->Text2()->text(), "4K7");
  EXPECT_EQ(m_->ElementText[1], "4K7");
  EXPECT_TRUE(window_->Text2()->toolTip().startsWith(QString::fromUtf8("Reads as 4 \u03A9\n")))
      << ToStdString(window_->Text2()->toolTip());
  window_->Text2()->clear();
  Type(window_->Text2(), "4.7k");
  EXPECT_TRUE(window_->Text2()->toolTip().startsWith(QString::fromUtf8("Reads as 4.7 k\u03A9\n")))
      << ToStdString(window_->Text2()->toolTip());
}

// The wire tool pressed on a free edge and dragged along a grid line, with real mouse events:
// a wire lies on every edge passed, and they are drawn on the canvas.
TEST_F(MainWindowUse, DraggingTheWireToolLaysAWireOnEveryEdgePassed) {
  Tool(1);
  // The first drag after the window's redraw is ignored until a release (as for every drag):
  // one wire by a click first.
  Click(window_->Circuit(), CellMiddle(50));
  const QImage before = window_->Circuit()->Surface().Image().copy();
  SendMouse(window_->Circuit(), QEvent::MouseButtonPress, CellMiddle(34), Qt::LeftButton);
  for (int loc : {35, 36, 37}) {
    const QPoint at = CellMiddle(loc);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(window_->Circuit()->mapToGlobal(at)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_->Circuit(), &move);
  }
  SendMouse(window_->Circuit(), QEvent::MouseButtonRelease, CellMiddle(37), Qt::LeftButton);
  std::vector<int> wires;
  for (int r = 1; r <= m_->PartEnd[1]; ++r)
    if (m_->Elements[size_t(r)].Kind == kWire) wires.push_back(m_->Elements[size_t(r)].Loc);
  std::sort(wires.begin(), wires.end());
  EXPECT_EQ(wires, (std::vector<int>{34, 35, 36, 37, 50}));
  const QImage after = window_->Circuit()->Surface().Image();
  for (int loc : {34, 35, 36, 37}) {
    const QPoint c = CellMiddle(loc);
    EXPECT_NE(after.pixel(c), before.pixel(c)) << "no wire drawn at " << loc;
  }
}

}  // namespace
}  // namespace cirvo
