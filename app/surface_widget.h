// A picture box on the screen: shows a QtSurface and reports mouse and key events in the
// program's own terms (twips, button and shift bits, key codes) through callbacks.
#pragma once

#include <QWidget>
#include <functional>

#include "qt_surface.h"

namespace cirvo {

// Mouse buttons and shift keys as bit sets.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;
constexpr int kShiftMask = 1;
constexpr int kCtrlMask = 2;
constexpr int kAltMask = 4;

// Key codes of the keys the windows react to (letters and digits are their upper-case ASCII).
constexpr int kKeyBack = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyReturn = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyInsert = 45;
constexpr int kKeyDelete = 46;
constexpr int kKeyF1 = 112;

// The key code for a Qt key (0 for keys without one).
int KeyCodeFor(int qtKey);

class SurfaceWidget : public QWidget {
  Q_OBJECT
 public:
  // A picture of the widget's size; it follows the widget when resized.
  explicit SurfaceWidget(QWidget* parent = nullptr, double twipsPerPixel = 15);

  QtSurface& Surface() { return surface_; }
  const QtSurface& Surface() const { return surface_; }

  using MouseHandler = std::function<void(int button, int shift, double x, double y)>;
  using KeyHandler = std::function<void(int keyCode, int shift)>;
  MouseHandler OnMouseDown, OnMouseMove, OnMouseUp;
  std::function<void()> OnDoubleClick;
  KeyHandler OnKeyDown, OnKeyUp;
  std::function<void(int character)> OnKeyPress;  // typed character (ASCII or Unicode)
  std::function<void()> OnPaint;                  // after the picture has been repainted
  std::function<void()> OnResize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void ReportMouse(const MouseHandler& handler, QMouseEvent* event, bool buttonOfEvent);

  QtSurface surface_;
};

}  // namespace cirvo
