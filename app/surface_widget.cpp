#include "surface_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace cirvo {
namespace {

int ButtonBits(Qt::MouseButtons buttons) {
  int bits = 0;
  if (buttons & Qt::LeftButton) bits |= kLeftButton;
  if (buttons & Qt::RightButton) bits |= kRightButton;
  if (buttons & Qt::MiddleButton) bits |= kMiddleButton;
  return bits;
}

int ShiftBits(Qt::KeyboardModifiers modifiers) {
  int bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= kShiftMask;
  if (modifiers & Qt::ControlModifier) bits |= kCtrlMask;
  if (modifiers & Qt::AltModifier) bits |= kAltMask;
  return bits;
}

}  // namespace

int KeyCodeFor(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return kKeyF1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return kKeyBack;
    case Qt::Key_Tab:
      return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyReturn;
    case Qt::Key_Shift:
      return kKeyShift;
    case Qt::Key_Control:
      return kKeyControl;
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Space:
      return kKeySpace;
    case Qt::Key_PageUp:
      return kKeyPageUp;
    case Qt::Key_PageDown:
      return kKeyPageDown;
    case Qt::Key_End:
      return kKeyEnd;
    case Qt::Key_Home:
      return kKeyHome;
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Insert:
      return kKeyInsert;
    case Qt::Key_Delete:
      return kKeyDelete;
    default:
      return 0;
  }
}

SurfaceWidget::SurfaceWidget(QWidget* parent, double twipsPerPixel)
    : QWidget(parent), surface_(15 * 100, 15 * 100, twipsPerPixel) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  surface_.Resize(std::max(1, width()), std::max(1, height()));
  // The changes since the last repaint are asked for as one rectangle around them all: a sweep
  // draws hundreds of short lines between two repaints, and a region of that many pieces costs
  // more to keep and to paint than the rectangle's few extra pixels.
  surface_.OnChanged = [this](const QRect& r) {
    if (pending_.contains(r)) return;
    pending_ |= r;
    update(pending_);
  };
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
  pending_ = QRect();
  {
    // The picture has one pixel per unit of the window; at the program's scale it is shown
    // enlarged, pixel by pixel at whole factors (crisp), smoothly at 150 % where whole pixels
    // would come out unevenly wide.
    QPainter p(this);
    const qreal ratio = devicePixelRatioF();
    p.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(ratio - std::round(ratio)) > 1e-6);
    p.fillRect(event->rect(), QColor(255, 255, 255));
    p.drawImage(event->rect(), surface_.Image(), event->rect());
  }
  if (OnPaint) OnPaint();
}

void SurfaceWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  surface_.Resize(width(), height());
  if (OnResize) OnResize();
}

void SurfaceWidget::ReportMouse(const MouseHandler& handler, QMouseEvent* event,
                                bool buttonOfEvent) {
  if (!handler) return;
  const int button = buttonOfEvent ? ButtonBits(event->button()) : ButtonBits(event->buttons());
  const QPointF pos = event->position();
  handler(button, ShiftBits(event->modifiers()), pos.x() * surface_.TwipsPerPixelX(),
          pos.y() * surface_.TwipsPerPixelY());
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event) {
  ReportMouse(OnMouseDown, event, true);
}
void SurfaceWidget::mouseMoveEvent(QMouseEvent* event) {
  ReportMouse(OnMouseMove, event, false);
}
void SurfaceWidget::mouseReleaseEvent(QMouseEvent* event) {
  ReportMouse(OnMouseUp, event, true);
}

void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent*) {
  // The second press of a double-click is reported only as the double-click; its release
  // follows as an ordinary mouse-up.
  if (OnDoubleClick) OnDoubleClick();
}

void SurfaceWidget::keyPressEvent(QKeyEvent* event) {
  const int code = KeyCodeFor(event->key());
  const int shift = ShiftBits(event->modifiers());
  if (OnKeyDown && code != 0) OnKeyDown(code, shift);
  const QString text = event->text();
  if (OnKeyPress && !text.isEmpty() &&
      (text.at(0).unicode() >= 32 || code == kKeyBack || code == kKeyReturn ||
       code == kKeyEscape)) {
    OnKeyPress(text.at(0).unicode());
  }
  if (!OnKeyDown && !OnKeyPress) QWidget::keyPressEvent(event);
}

void SurfaceWidget::keyReleaseEvent(QKeyEvent* event) {
  const int code = KeyCodeFor(event->key());
  if (OnKeyUp && code != 0) {
    OnKeyUp(code, ShiftBits(event->modifiers()));
  } else {
    QWidget::keyReleaseEvent(event);
  }
}

}  // namespace cirvo
