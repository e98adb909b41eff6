// Building blocks of the window and dialog views: widgets placed at their positions in twips
// (15 twips to the pixel on a normal screen), fixed-border dialogs, texts and states copied in
// without firing the widgets' own signals, clickable labels and line shapes.
#pragma once

#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "files/window_places.h"
#include "surface_widget.h"

class QAbstractButton;
class QAbstractSlider;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace cirvo::view {

constexpr int kTwipsPerPixel = 15;

int Px(double twips);
QRect TwipsRect(double left, double top, double width, double height);

// The windows' default font, or another face and size.
QFont FormFont(double points = 8.25, bool bold = false, const char* family = "MS Sans Serif");

// A dialog with a fixed border, a title and a close box but no minimise or maximise box.
void MakeFixedDialog(QDialog* dialog, const std::string& caption);
// Gives the dialog (or its client widget) its inner size in twips.
void SetInnerSize(QWidget* client, double widthTwips, double heightTwips);
// Centres a window over its owner (or the screen when it has none), wholly on the screen.
void CentreOnOwner(QWidget* window);

// Where a window's frame of size frame goes so that it lies wholly within area (the screen's
// available part): moved in from the edges, and to the top-left corner when it is larger.
QPoint OnScreen(QPoint topLeft, QSize frame, const QRect& area);
// Where a window of frame size frame opens next to its owner's frame: to the right of it when
// the screen has room there, else to the left, else over the owner (centred), always wholly on
// the screen as far as it fits.
QPoint BesideOwner(QSize frame, const QRect& owner, const QRect& area);
// The size of a window's frame around its inner size, from a shown window of the program
// (the frame of a window not yet shown is unknown).
QSize FrameSize(const QWidget* window, const QWidget* shownWindow);
// A window's rectangle as the remembered places hold it, and the usable areas of the screens.
WindowPlace ToPlace(const QRect& r);
std::vector<WindowPlace> ScreenPlaces();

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
void SetText(QPlainTextEdit* box, const std::string& text);
// An auto-sized label follows its caption; a fixed-size one fits it (FitToWidth).
void SetCaption(QLabel* label, const std::string& caption);
void SetCaption(QAbstractButton* button, const std::string& caption);
// A caption that does not fit its fixed-size label (one line, or word-wrapped lines) is shown
// in a smaller size of its font: the platform's faces are often wider than the windows' own.
void FitToWidth(QLabel* label);
void SetChecked(QAbstractButton* button, bool checked);
void SetValue(QAbstractSlider* slider, int value);
void SetShown(QWidget* w, bool visible);  // for children; keeps the window's own state
void SetColours(QWidget* w, uint32_t back, uint32_t fore);

// Calls fn on a left click (mouse release inside the widget).
void OnClick(QWidget* w, std::function<void()> fn);

}  // namespace cirvo::view
