// A picture box on the screen: shows a QtSurface and reports mouse and key events in the
// program's own terms (twips, button and shift bits, key codes) through callbacks.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/input_codes.h"
#include "qt_surface.h"

namespace cirvo {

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
  QRect pending_;  // around the picture's changes not yet repainted
};

}  // namespace cirvo
