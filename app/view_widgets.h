// Building blocks of the window views: widgets placed at their positions in twips (15 twips to
// the pixel on a normal screen), texts and states copied in without firing the widgets' own
// signals, clickable labels, line shapes, and the activation rule of the sweep windows.
#pragma once

#include <QFont>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <string>

#include "surface_widget.h"

class QAbstractButton;
class QAbstractSlider;
class QLabel;
class QLineEdit;
class QMainWindow;
class QWidget;

namespace cirvo::view {

constexpr int kTwipsPerPixel = 15;

int Px(double twips);
QRect TwipsRect(double left, double top, double width, double height);

// The windows' default font and a bold one.
QFont FormFont(double points = 8.25, bool bold = false, const char* family = "MS Sans Serif");

// Places a widget at (left, top); with a width and height of 0 it takes the size it needs.
void Place(QWidget* w, double left, double top, double width = 0, double height = 0);

QLabel* MakeLabel(QWidget* parent, const std::string& caption, double left, double top,
                  double width = 0, double height = 0);
QLineEdit* MakeField(QWidget* parent, double left, double top, double width, double height,
                     int maxLength, Qt::Alignment align);
// A picture whose surface has the picture's size at once (drawing may start before it is shown).
SurfaceWidget* MakePicture(QWidget* parent, double left, double top, double width, double height);

// A line shape from (x1, y1) to (x2, y2), horizontal or vertical, widthPixels thick.
QFrame* MakeLine(QWidget* parent, uint32_t colour);
void PlaceLine(QFrame* line, double x1, double y1, double x2, double y2, int widthPixels);

// Copies the core's state into a widget; nothing changes (and no signal fires) when it is equal.
void SetText(QLineEdit* field, const std::string& text);
void SetCaption(QLabel* label, const std::string& caption);  // an auto-sized label follows
void SetChecked(QAbstractButton* button, bool checked);
void SetValue(QAbstractSlider* slider, int value);
void SetShown(QWidget* w, bool visible);  // for children; keeps the window's own state
void SetColours(QWidget* w, uint32_t back, uint32_t fore);

// Calls fn on a left click (mouse release inside the widget).
void OnClick(QWidget* w, std::function<void()> fn);

// The sweep windows run their activation each time they come to the front from another of the
// program's windows (not after a dialog of their own, not when the user returns from another
// program). The watch tells when that is the case.
class ActivationWatch : public QObject {
 public:
  explicit ActivationWatch(QMainWindow* window);
  // Forget the pending activation (the window has just run it itself).
  void Reset() { fromOtherWindow_ = false; }
  std::function<void()> OnActivate;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow* window_;
  bool fromOtherWindow_ = false;
};

}  // namespace cirvo::view
