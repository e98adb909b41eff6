/*
 * Puts the library dialog on the screen and serves as the LibraryView through which core_ draws
 * symbols and closes the window. Button clicks and the first paint run through Handle, which calls
 * core_, mirrors the labels and then checks whether core_ has closed. Symbols bypass Mirror: core_
 * has them drawn straight onto the surface of small_. closing_ is shared by Handle, CloseDialog
 * and done so that closing happens once.
 */
#include "lib_view.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "qt_text.h"
#include "surface_widget.h"
#include "view_widgets.h"

namespace cirvo {

// The editor's symbol drawing (editor/frm_main.h has it, but that header's mouse and key
// constants clash with the Qt widget's).
void PutPicture(const Model& m, Surface& surface, int subId);

namespace {

// Sibling widgets made later lie on top, so a panel has to be created before whatever stands on
// it.
QFrame* Panel(QWidget* parent, QColor colour, double left, double top, double width,
              double height) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::NoFrame);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  panel->setPalette(palette);
  view::Place(panel, left, top, width, height);
  return panel;
}

}  // namespace

// core_ receives this while the widget pointers are still null, so it must not call PutPicture or
// ClearSymbol before small_ has been made.
LibView::LibView(Model& m, Host& host, std::function<void(int)> refreshInstancePicture,
                 const std::string& libraryPath, QWidget* parent)
    : QDialog(parent),
      m_(m),
      refreshInstancePicture_(std::move(refreshInstancePicture)),
      core_(m, host, this) {
  view::MakeFixedDialog(this, core_.Caption);
  view::SetInnerSize(this, kDesignWidth, kDesignHeight);

  kop_ = view::MakeLabel(this, core_.Kop.Caption, 60, 60, 2820, 255);
  // The symbol in a white frame, the arrows on a grey bar under it.
  Panel(this, Qt::white, 120, 360, 855, 855);
  // The picture is 615 wide in a frame of 855, which leaves a margin of 120 on each side.
  small_ = new SurfaceWidget(this, view::kTwipsPerPixel);
  view::Place(small_, 240, 480, 615, 615);
  small_->Surface().Resize(view::Px(615), view::Px(615));
  Panel(this, QColor(0xC0, 0xC0, 0xC0), 120, 1215, 855, 315);
  for (int i = 0; i < 2; ++i) {
    command1_[size_t(i)] = new QPushButton(i == 0 ? "<" : ">", this);
    // The left edges are 150 and 555; the second button ends at 945, inside the bar's right edge
    // at 975.
    view::Place(command1_[size_t(i)], 150 + 405 * i, 1230, 390, 285);
    connect(command1_[size_t(i)], &QPushButton::clicked, this,
            [this, i] { Handle([this, i] { core_.Command1Click(i); }); });
  }
  cmdAdd_ = new QPushButton("Add", this);
  view::Place(cmdAdd_, 1200, 360, 735, 375);
  connect(cmdAdd_, &QPushButton::clicked, this,
          [this] { Handle([this] { core_.CmdAddClick(); }); });
  cmdErase_ = new QPushButton("Erase", this);
  view::Place(cmdErase_, 2040, 360, 735, 375);
  connect(cmdErase_, &QPushButton::clicked, this,
          [this] { Handle([this] { core_.CmdEraseClick(); }); });
  cmdUse_ = new QPushButton("Use", this);
  view::Place(cmdUse_, 1200, 840, 1575, 375);
  connect(cmdUse_, &QPushButton::clicked, this,
          [this] { Handle([this] { core_.CmdUseClick(); }); });
  lblFout_ = view::MakeLabel(this, core_.LblFout.Caption, 1080, 1275, 1800, 255);
  lblFout_->setAlignment(Qt::AlignCenter);

  // Comes after the widgets are built, since the callbacks use small_; LibraryLocation is read
  // only after it.
  core_.Load(libraryPath);
  small_->setToolTip(ToQString(core_.LibraryLocation));
  Mirror();
  view::CentreOnOwner(this);
}

// Covers a dialog destroyed without done. After a normal close this is a second Unload, so Unload
// has to bear being repeated.
LibView::~LibView() {
  core_.Unload();
}

void LibView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The entry is shown when the dialog first appears.
  Handle([this] { core_.Paint(); });
}

// core_ can close the dialog itself through CloseDialog during the handler; closing_ is then set
// and the Closed check does not accept a second time.
void LibView::Handle(const std::function<void()>& handler) {
  handler();
  Mirror();
  if (core_.Closed && !closing_) CloseDialog();
}

void LibView::Mirror() {
  view::SetCaption(kop_, core_.Kop.Caption);
  view::SetCaption(lblFout_, core_.LblFout.Caption);
  kop_->setVisible(core_.Kop.Visible);
  lblFout_->setVisible(core_.LblFout.Visible);
}

void LibView::PutPicture(int sub) {
  // The qualifier is needed: inside the class the plain name finds the member, which takes only
  // sub.
  cirvo::PutPicture(m_, small_->Surface(), sub);
}

void LibView::ClearSymbol() {
  small_->Surface().Cls();
}

void LibView::RefreshInstancePicture(int k) {
  // The callback may be empty; the canvas pictures are then left as they are.
  if (refreshInstancePicture_) refreshInstancePicture_(k);
}

void LibView::CloseDialog() {
  if (closing_) return;
  closing_ = true;
  accept();
}

// closing_ is set before Unload, so a CloseDialog call from there returns at once instead of
// entering done again through accept.
void LibView::done(int result) {
  closing_ = true;
  core_.Unload();
  QDialog::done(result);
}

}  // namespace cirvo
