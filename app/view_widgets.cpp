#include "view_widgets.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>

#include "qt_text.h"

namespace cirvo::view {
namespace {

// Calls a function on a left click of the widget it watches.
class ClickFilter : public QObject {
 public:
  ClickFilter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      auto* w = qobject_cast<QWidget*>(watched);
      if (mouse->button() == Qt::LeftButton && w && w->rect().contains(mouse->position().toPoint()))
        fn_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> fn_;
};

constexpr const char* kAutoSize = "cirvoAutoSize";

}  // namespace

int Px(double twips) {
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

QFont FormFont(double points, bool bold, const char* family) {
  // The windows' fonts, or the nearest with the same widths where they are not installed.
  const bool mono = QString(family).contains("Courier");
  QFont font;
  if (mono) {
    font.setFamilies({family, "Liberation Mono", "Nimbus Mono PS", "Courier"});
  } else {
    font.setFamilies({family, "Microsoft Sans Serif", "Arial", "Liberation Sans", "Nimbus Sans"});
  }
  font.setStyleHint(mono ? QFont::TypeWriter : QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void Place(QWidget* w, double left, double top, double width, double height) {
  if (width > 0 && height > 0) {
    w->setGeometry(TwipsRect(left, top, width, height));
    w->setProperty(kAutoSize, false);
  } else {
    w->adjustSize();
    w->move(Px(left), Px(top));
    w->setProperty(kAutoSize, true);
  }
}

QLabel* MakeLabel(QWidget* parent, const std::string& caption, double left, double top,
                  double width, double height) {
  auto* label = new QLabel(ToQString(caption), parent);
  Place(label, left, top, width, height);
  return label;
}

QLineEdit* MakeField(QWidget* parent, double left, double top, double width, double height,
                     int maxLength, Qt::Alignment align) {
  auto* field = new QLineEdit(parent);
  if (maxLength > 0) field->setMaxLength(maxLength);
  field->setAlignment(align | Qt::AlignVCenter);
  field->setTextMargins(0, 0, 0, 0);
  Place(field, left, top, width, height);
  return field;
}

SurfaceWidget* MakePicture(QWidget* parent, double left, double top, double width, double height) {
  auto* picture = new SurfaceWidget(parent, kTwipsPerPixel);
  Place(picture, left, top, width, height);
  // A hidden widget hears of its size only when shown; the drawing may come first.
  picture->Surface().Resize(Px(width), Px(height));
  return picture;
}

QFrame* MakeLine(QWidget* parent, uint32_t colour) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::NoFrame);
  line->setAutoFillBackground(true);
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, ToQColor(colour));
  line->setPalette(palette);
  return line;
}

void PlaceLine(QFrame* line, double x1, double y1, double x2, double y2, int widthPixels) {
  const int half = widthPixels / 2;
  const int left = Px(std::min(x1, x2)), right = Px(std::max(x1, x2));
  const int top = Px(std::min(y1, y2)), bottom = Px(std::max(y1, y2));
  if (left == right) {
    line->setGeometry(left - half, top, widthPixels, std::max(1, bottom - top + 1));
  } else {
    line->setGeometry(left, top - half, std::max(1, right - left + 1), widthPixels);
  }
}

void SetText(QLineEdit* field, const std::string& text) {
  const QString q = ToQString(text);
  if (field->text() == q) return;
  QSignalBlocker block(field);
  field->setText(q);
}

void SetCaption(QLabel* label, const std::string& caption) {
  const QString q = ToQString(caption);
  if (label->text() == q) return;
  label->setText(q);
  if (label->property(kAutoSize).toBool()) label->adjustSize();
}

void SetChecked(QAbstractButton* button, bool checked) {
  if (button->isChecked() == checked) return;
  QSignalBlocker block(button);
  button->setChecked(checked);
}

void SetValue(QAbstractSlider* slider, int value) {
  if (slider->value() == value) return;
  QSignalBlocker block(slider);
  slider->setValue(value);
}

void SetShown(QWidget* w, bool visible) {
  if (w->isVisibleTo(w->parentWidget()) != visible) w->setVisible(visible);
}

void SetColours(QWidget* w, uint32_t back, uint32_t fore) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, ToQColor(back));
  palette.setColor(QPalette::WindowText, ToQColor(fore));
  palette.setColor(QPalette::Button, ToQColor(back));
  palette.setColor(QPalette::ButtonText, ToQColor(fore));
  w->setPalette(palette);
}

void OnClick(QWidget* w, std::function<void()> fn) {
  w->installEventFilter(new ClickFilter(w, std::move(fn)));
}

ActivationWatch::ActivationWatch(QMainWindow* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::WindowDeactivate) {
      // Which window took over is known once the change is complete.
      QPointer<QMainWindow> self(window_);
      QTimer::singleShot(0, this, [this, self] {
        if (!self) return;
        QWidget* now = QApplication::activeWindow();
        if (now && now != window_ && qobject_cast<QMainWindow*>(now)) fromOtherWindow_ = true;
      });
    } else if (event->type() == QEvent::WindowActivate && fromOtherWindow_) {
      fromOtherWindow_ = false;
      if (OnActivate)
        QTimer::singleShot(0, this, [this] {
          if (OnActivate) OnActivate();
        });
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace cirvo::view
