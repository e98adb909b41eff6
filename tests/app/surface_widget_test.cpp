// The picture widget: shows its surface and reports mouse and keys in twips, bits and codes.
#include "surface_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <vector>

namespace cirvo {
namespace {

// One record type serves the three mouse callbacks, so a single vector keeps their order across
// kinds: 'd' for down, 'm' for move, 'u' for up. x and y are in twips, as the callbacks deliver
// them.
struct MouseCall {
  char kind;
  int button, shift;
  double x, y;
};

// sendEvent delivers before it returns, so the callbacks have run by the next line and the event
// can live on the stack. `button` is the one that changed and `held` the state after the event,
// which is why a release passes NoButton as held.
void SendMouse(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, pos, w.mapToGlobal(pos), button, held, modifiers);
  QApplication::sendEvent(&w, &event);
}

// Positions go in as pixels and come out at 15 twips each: (10, 20) is reported as (150, 300).
TEST(SurfaceWidget, ReportsMouseInTwipsWithButtonAndShiftBits) {
  SurfaceWidget w;
  w.resize(200, 100);
  std::vector<MouseCall> calls;
  int doubleClicks = 0;
  w.OnMouseDown = [&](int b, int s, double x, double y) { calls.push_back({'d', b, s, x, y}); };
  w.OnMouseMove = [&](int b, int s, double x, double y) { calls.push_back({'m', b, s, x, y}); };
  w.OnMouseUp = [&](int b, int s, double x, double y) { calls.push_back({'u', b, s, x, y}); };
  w.OnDoubleClick = [&] { ++doubleClicks; };
  SendMouse(w, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton,
            Qt::ShiftModifier);
  // A Qt move event names no changed button, so the left button expected for this call can only
  // come from the held set.
  SendMouse(w, QEvent::MouseMove, {12, 21}, Qt::NoButton, Qt::LeftButton,
            Qt::ShiftModifier | Qt::ControlModifier);
  SendMouse(w, QEvent::MouseButtonRelease, {12, 21}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  SendMouse(w, QEvent::MouseButtonPress, {80, 40}, Qt::RightButton, Qt::RightButton,
            Qt::AltModifier);
  SendMouse(w, QEvent::MouseButtonDblClick, {80, 40}, Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
  // Five events give four calls, because the double-click must not also arrive as a mouse down.
  // The assertion is fatal since the indexing below relies on the size.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, 'd');
  EXPECT_EQ(calls[0].button, kLeftButton);
  EXPECT_EQ(calls[0].shift, kShiftMask);
  EXPECT_DOUBLE_EQ(calls[0].x, 150);
  EXPECT_DOUBLE_EQ(calls[0].y, 300);
  EXPECT_EQ(calls[1].kind, 'm');
  EXPECT_EQ(calls[1].button, kLeftButton);  // the buttons held while moving
  EXPECT_EQ(calls[1].shift, kShiftMask | kCtrlMask);
  EXPECT_DOUBLE_EQ(calls[1].x, 180);
  EXPECT_EQ(calls[2].kind, 'u');
  EXPECT_EQ(calls[2].button, kLeftButton);  // the button released
  EXPECT_EQ(calls[3].button, kRightButton);
  EXPECT_EQ(calls[3].shift, kAltMask);
  EXPECT_DOUBLE_EQ(calls[3].x, 1200);
  EXPECT_DOUBLE_EQ(calls[3].y, 600);
  // The second press of a double-click comes only as the double-click.
  EXPECT_EQ(doubleClicks, 1);
}

TEST(SurfaceWidget, ReportsKeyCodesAndTypedCharacters) {
  SurfaceWidget w;
  std::vector<std::pair<int, int>> down, up;
  std::vector<int> typed;
  w.OnKeyDown = [&](int code, int shift) { down.push_back({code, shift}); };
  w.OnKeyUp = [&](int code, int shift) { up.push_back({code, shift}); };
  w.OnKeyPress = [&](int c) { typed.push_back(c); };
  // The text is given apart from the key code because it decides what counts as typed: of the five
  // presses, just "A" and "\r" carry text and reach OnKeyPress, while all five reach OnKeyDown.
  auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent event(type, k, mods, text);
    QApplication::sendEvent(&w, &event);
  };
  key(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, "");
  key(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, "");
  key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
  key(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier, "");
  key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, "");
  ASSERT_EQ(down.size(), 5u);
  EXPECT_EQ(down[0], std::make_pair(kKeyUp, 0));
  EXPECT_EQ(down[1], std::make_pair(int('A'), kShiftMask));
  EXPECT_EQ(down[2], std::make_pair(kKeyDelete, kCtrlMask));
  EXPECT_EQ(down[3], std::make_pair(kKeyReturn, 0));
  EXPECT_EQ(down[4], std::make_pair(kKeyF1, 0));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].first, kKeyUp);
  EXPECT_EQ(typed, std::vector<int>({'A', '\r'}));
}

TEST(SurfaceWidget, ShowsItsPictureAndKeepsItWhenResized) {
  SurfaceWidget w;
  w.resize(100, 60);
  w.show();
  EXPECT_EQ(w.Surface().ScaleWidth(), 1500);
  EXPECT_EQ(w.Surface().ScaleHeight(), 900);
  // The box starts at 150 twips, pixel 10, in both directions, so pixel (15, 12) lies inside it
  // and (50, 50) on the white ground.
  w.Surface().FilledBox(150, 150, 450, 300, Rgb(255, 0, 0));
  QImage shown = w.grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(15, 12)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shown.pixel(50, 50)), QColor(255, 255, 255));
  // Pixel (150, 80) lay outside the old 100 by 60 picture, so the check below proves that the
  // added area is white while the red box survives.
  w.resize(160, 90);
  EXPECT_EQ(w.Surface().ScaleWidth(), 2400);
  shown = w.grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(15, 12)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shown.pixel(150, 80)), QColor(255, 255, 255));
}

}  // namespace
}  // namespace cirvo
