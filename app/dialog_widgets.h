// Building blocks of the dialog views: a fixed-border dialog of a given inner size in twips,
// widgets placed in twips (15 twips to the pixel on a normal screen), and texts and states
// copied in from the core without firing the widgets' own change signals.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <functional>
#include <string>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace cirvo::dlg {

constexpr int kTwipsPerPixel = 15;

int Px(double twips);
QRect TwipsRect(double left, double top, double width, double height);

// The dialogs' default font, or another face and size.
QFont DialogFont(double points = 8.25, bool bold = false, const char* family = "MS Sans Serif");

// A dialog with a fixed border, a title and a close box but no minimise or maximise box.
void MakeFixedDialog(QDialog* dialog, const std::string& caption);
// Gives the dialog (or its client widget) its inner size in twips.
void SetInnerSize(QWidget* client, double widthTwips, double heightTwips);
// Centres a window over its owner (or the screen when it has none).
void CentreOnOwner(QWidget* window);

// Places a widget at (left, top); with a width and height of 0 it takes the size it needs.
void Place(QWidget* w, double left, double top, double width = 0, double height = 0);
QLabel* MakeLabel(QWidget* parent, const std::string& caption, double left, double top,
                  double width = 0, double height = 0);
QLineEdit* MakeField(QWidget* parent, double left, double top, double width, double height,
                     int maxLength, Qt::Alignment align);

// Copies the core's state into a widget; nothing changes (and no signal fires) when equal.
void SetText(QLineEdit* field, const std::string& text);
void SetText(QPlainTextEdit* box, const std::string& text);
void SetCaption(QLabel* label, const std::string& caption);
void SetCaption(QAbstractButton* button, const std::string& caption);
// A caption that does not fit its fixed-size label (one line, or word-wrapped lines) is shown
// in a smaller size of its font: the platform's faces are often wider than the windows' own.
void FitToWidth(QLabel* label);
void SetChecked(QAbstractButton* button, bool checked);
void SetShown(QWidget* w, bool visible);  // for children: visible when the dialog is

// Calls fn on a left click of a widget that has no click signal of its own (a label).
void OnClick(QWidget* w, std::function<void()> fn);

}  // namespace cirvo::dlg
