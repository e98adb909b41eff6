/*
 * Builds and updates widgets from positions in twips and text held as std::string. Place marks
 * each widget as self-sizing or fixed, and SetCaption later reads that mark to choose between
 * resizing a label and shrinking its font. The setters for text, checks and slider values skip
 * equal values and block signals, so a view can copy its core's state again and again without the
 * change coming back as user input. The window functions work in pixels and clamp positions to a
 * screen's available area.
 */
#include "view_widgets.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>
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
      // A widget that took the press also gets the release when the pointer has left it, so this
      // test lets the user cancel by dragging off.
      if (mouse->button() == Qt::LeftButton && w && w->rect().contains(mouse->position().toPoint()))
        fn_();
      // Releases of every button stop here, so the widget's own release handling does not run.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> fn_;
};

constexpr const char* kAutoSize = "cirvoAutoSize";
constexpr const char* kGivenPoints = "cirvoGivenPoints";

}  // namespace

int Px(double twips) {
  // Halves round away from zero. Position and size are rounded separately, so a left of 0.5 pixel
  // and a width of 0.5 pixel end at 2, not at 1.
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

QFont FormFont(double points, bool bold, const char* family) {
  // Where the windows' own faces are missing, faces of the same widths come before the
  // platform's default (which is much wider, so captions would be cut off).
  const QString name(family);
  const bool serif = name.startsWith("Times");
  const bool mono = name.contains("Courier");
  QFont font(family);
  if (mono) {
    font.setFamilies({family, "Liberation Mono", "Nimbus Mono PS", "Courier"});
  } else if (serif) {
    font.setFamilies({family, "Liberation Serif", "Nimbus Roman", "Times"});
  } else {
    font.setFamilies({family, "Liberation Sans", "Arial", "Nimbus Sans", "Helvetica"});
  }
  font.setStyleHint(mono ? QFont::TypeWriter : serif ? QFont::Serif : QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void MakeFixedDialog(QDialog* dialog, const std::string& caption) {
  // CustomizeWindowHint drops the default title bar buttons, leaving those listed. Qt hides a
  // visible window when its flags change, so this belongs before the dialog is shown.
  dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
  dialog->setWindowTitle(ToQString(caption));
  dialog->setFont(FormFont());
  dialog->setSizeGripEnabled(false);
}

void SetInnerSize(QWidget* client, double widthTwips, double heightTwips) {
  client->setFixedSize(Px(widthTwips), Px(heightTwips));
}

// Sizes the window first, because the centring needs its final size. Without a visible owner it
// centres on the available area of the window's own screen.
void CentreOnOwner(QWidget* window) {
  window->adjustSize();
  QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  const bool ownerShown = owner && owner->isVisible();
  QScreen* screen = ownerShown ? owner->screen() : window->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  const QSize frame = FrameSize(window, ownerShown ? owner : nullptr);
  QRect over = ownerShown ? owner->frameGeometry() : area;
  if (!over.isValid()) return;
  QPoint at = over.center() - QPoint(frame.width() / 2, frame.height() / 2);
  if (area.isValid()) at = OnScreen(at, frame, area);
  window->move(at);
}

QPoint OnScreen(QPoint topLeft, QSize frame, const QRect& area) {
  // QRect::right() is left + width - 1, hence the + 1. On an area 1920 wide starting at 0, a frame
  // 600 wide asked for at 1500 moves to 1320.
  int x = std::min(topLeft.x(), area.right() + 1 - frame.width());
  int y = std::min(topLeft.y(), area.bottom() + 1 - frame.height());
  // The top-left corner (with the title bar) wins when the window is larger than the screen.
  x = std::max(x, area.left());
  y = std::max(y, area.top());
  return QPoint(x, y);
}

// Tries the owner's right side, then its left, then the place over its centre. With an area 1920
// wide from 0 and an owner at 100 that is 800 wide, a 600 wide frame goes to 900. One 1100 wide
// fits on neither side; centring gives 499 - 550 = -51, which OnScreen raises to 0.
QPoint BesideOwner(QSize frame, const QRect& owner, const QRect& area) {
  const int top = std::max(area.top(), std::min(owner.top(), area.bottom() + 1 - frame.height()));
  if (owner.right() + 1 + frame.width() <= area.right() + 1)
    return OnScreen(QPoint(owner.right() + 1, top), frame, area);
  if (owner.left() - frame.width() >= area.left())
    return OnScreen(QPoint(owner.left() - frame.width(), top), frame, area);
  return OnScreen(owner.center() - QPoint(frame.width() / 2, frame.height() / 2), frame, area);
}

// A window not yet shown has no dependable frame, so the border is borrowed from one that is. An
// outer size of 816 x 639 around a client of 800 x 600 adds 16 x 39. Without such a window the
// result leaves the border out.
QSize FrameSize(const QWidget* window, const QWidget* shownWindow) {
  QSize inner = window->size();
  if (window->isVisible()) return window->frameGeometry().size();
  if (!shownWindow) return inner;
  const QRect outer = shownWindow->frameGeometry(), client = shownWindow->geometry();
  return inner + QSize(outer.width() - client.width(), outer.height() - client.height());
}

WindowPlace ToPlace(const QRect& r) {
  return WindowPlace{r.x(), r.y(), r.width(), r.height()};
}

std::vector<WindowPlace> ScreenPlaces() {
  std::vector<WindowPlace> places;
  for (QScreen* screen : QGuiApplication::screens())
    places.push_back(ToPlace(screen->availableGeometry()));
  return places;
}

// A width or height of zero or less means the widget takes its size from its content, so the
// caption must be set before this call, as MakeLabel does.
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
  // Zero or less keeps the default limit of QLineEdit.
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
  // Lets clicks through to whatever lies under the line.
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, ToQColor(colour));
  line->setPalette(palette);
  return line;
}

void PlaceLine(QFrame* line, double x1, double y1, double x2, double y2, int widthPixels) {
  // Centres the thickness on the coordinate: 3 pixels at x = 100 cover 99 to 101, and 2 pixels
  // cover 99 and 100.
  const int half = widthPixels / 2;
  const int left = Px(std::min(x1, x2)), right = Px(std::max(x1, x2));
  const int top = Px(std::min(y1, y2)), bottom = Px(std::max(y1, y2));
  // Compared after rounding to pixels. Both ends are included, so a level line from 10 to 20 is 11
  // pixels wide.
  if (left == right) {
    line->setGeometry(left - half, top, widthPixels, std::max(1, bottom - top + 1));
  } else {
    line->setGeometry(left, top - half, std::max(1, right - left + 1), widthPixels);
  }
}

void SetText(QLineEdit* field, const std::string& text) {
  const QString q = ToQString(text);
  // Setting the text again would move the cursor and drop the selection and undo history while the
  // user is typing.
  if (field->text() == q) return;
  QSignalBlocker block(field);
  field->setText(q);
}

void SetText(QPlainTextEdit* box, const std::string& text) {
  const QString q = ToQString(text);
  if (box->toPlainText() == q) return;
  QSignalBlocker block(box);
  box->setPlainText(q);
}

void SetCaption(QLabel* label, const std::string& caption) {
  const QString q = ToQString(caption);
  if (label->text() == q) return;
  label->setText(q);
  // A label that never went through Place has no mark and counts as fixed.
  if (label->property(kAutoSize).toBool()) {
    label->adjustSize();
  } else {
    FitToWidth(label);
  }
}

void FitToWidth(QLabel* label) {
  if (label->text().isEmpty()) return;
  // Start again from the size the label was given, so a shorter caption grows back.
  QVariant given = label->property(kGivenPoints);
  // The first call stores the size for good; a font size set on the label afterwards is overridden
  // by the next fit.
  if (!given.isValid()) {
    given = label->font().pointSizeF();
    label->setProperty(kGivenPoints, given);
  }
  QFont font = label->font();
  font.setPointSizeF(given.toDouble());
  const QRect room = label->contentsRect();
  // A single line is judged by its width, wrapped text by the height it needs within the label's
  // width.
  auto tooBig = [&](const QFont& f) {
    const QFontMetrics metrics(f);
    if (!label->wordWrap()) return metrics.horizontalAdvance(label->text()) > room.width();
    return metrics.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), label->text())
               .height() > room.height();
  };
  while (font.pointSizeF() > 6 && tooBig(font)) font.setPointSizeF(font.pointSizeF() - 0.25);
  if (font != label->font()) label->setFont(font);
}

void SetCaption(QAbstractButton* button, const std::string& caption) {
  const QString q = ToQString(caption);
  if (button->text() != q) button->setText(q);
}

void SetChecked(QAbstractButton* button, bool checked) {
  // The blocker silences this button alone; a sibling that an exclusive group unchecks in turn
  // still emits its own signals.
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
  // isVisibleTo ignores whether the parent itself is on the screen. With isVisible, each child of
  // a hidden window would look hidden.
  if (w->isVisibleTo(w->parentWidget()) != visible) w->setVisible(visible);
}

void SetColours(QWidget* w, uint32_t back, uint32_t fore) {
  // Labels paint with the Window roles and buttons with the Button roles, so both pairs are set. A
  // plain widget shows its back colour only when it fills its background.
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, ToQColor(back));
  palette.setColor(QPalette::WindowText, ToQColor(fore));
  palette.setColor(QPalette::Button, ToQColor(back));
  palette.setColor(QPalette::ButtonText, ToQColor(fore));
  w->setPalette(palette);
}

// The filter is a child of the widget and is deleted with it, so whatever fn captures must live as
// long as the widget. Qt runs the newest filter first and this one consumes the release, so a
// second call for the same widget takes the place of the first.
void OnClick(QWidget* w, std::function<void()> fn) {
  w->installEventFilter(new ClickFilter(w, std::move(fn)));
}

}  // namespace cirvo::view
