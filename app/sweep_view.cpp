#include "sweep_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHideEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <optional>
#include <vector>

#include "files/window_places.h"
#include "view_widgets.h"

namespace cirvo {

ActivationWatch::ActivationWatch(QMainWindow* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::WindowDeactivate) {
      // Which window took over is known once the change is complete.
      QPointer<QMainWindow> self(window_);
      // The active window is null when another program took over, and a dialog is no QMainWindow,
      // so neither sets the flag.
      QTimer::singleShot(0, this, [this, self] {
        if (!self) return;
        QWidget* now = QApplication::activeWindow();
        if (now && now != window_ && qobject_cast<QMainWindow*>(now)) fromOtherWindow_ = true;
      });
    } else if (event->type() == QEvent::WindowActivate && fromOtherWindow_) {
      // Cleared before the call is queued, so one switch between windows gives one activation.
      fromOtherWindow_ = false;
      if (OnActivate)
        QTimer::singleShot(0, this, [this] {
          if (OnActivate) OnActivate();
        });
    }
  }
  return QObject::eventFilter(watched, event);
}

SweepView::SweepView(Model& m, Host& host, QWidget* owner)
    : QMainWindow(owner), m_(m), host_(host) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
}

QWidget* SweepView::MakeClient(int widthTwips, int heightTwips) {
  auto* client = new QWidget(this);
  client->setFont(view::FormFont());
  setCentralWidget(client);
  client->setFixedSize(view::Px(widthTwips), view::Px(heightTwips));
  return client;
}

void SweepView::FixBorder() {
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void SweepView::WatchActivation(std::function<void()> onActivate) {
  // The window is the watch's parent and deletes it.
  watch_ = new ActivationWatch(this);
  watch_->OnActivate = std::move(onActivate);
}

void SweepView::PrintReport(const std::string& caption) {
  if (PrintHook) {
    PrintHook();
  } else {
    host_.MessageBox("Printing is not yet available.", caption, MsgButtons::Ok,
                     MsgIcon::Information);
  }
}

void SweepView::BringToFront() {
  if (!isVisible() && parentWidget()) {
    // Where the window was last (this run or the one before) when that is wholly on a screen
    // and clear of the circuit window's menus; otherwise beside the circuit window when the
    // screen has room, so the circuit stays in view, over it otherwise.
    QWidget* owner = parentWidget()->window();
    std::optional<WindowPlace> last;
    if (!placeKey_.empty()) last = RememberedPlace(host_, placeKey_);
    if (!placed_ || last) {
      adjustSize();
      QScreen* screen = owner->screen();
      const QRect area = screen ? screen->availableGeometry() : QRect();
      const QSize frame = view::FrameSize(this, owner->isVisible() ? owner : nullptr);
      const WindowPlace ownerPlace = view::ToPlace(owner->frameGeometry());
      const int menus = owner->frameGeometry().height() - owner->height() +
                        (qobject_cast<QMainWindow*>(owner) && owner->isVisible()
                             ? qobject_cast<QMainWindow*>(owner)->menuWidget()->height()
                             : 0);
      bool back = false;
      if (last) {
        last->Width = frame.width();
        last->Height = frame.height();
        const std::vector<WindowPlace> screens = view::ScreenPlaces();
        back = ScreenOf(*last, screens).Contains(*last) &&
               !(owner->isVisible() && CoversMenus(*last, ownerPlace, menus));
      }
      if (back) {
        move(last->Left, last->Top);
      } else if (area.isValid() &&
                 (!placed_ || (owner->isVisible() &&
                               CoversMenus(view::ToPlace(frameGeometry()), ownerPlace, menus)))) {
        move(view::BesideOwner(frame, owner->frameGeometry(), area));
      }
      placed_ = true;
    }
  }
  show();
  raise();
  activateWindow();
  if (watch_) watch_->Reset();
}

void SweepView::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  // A window hidden by the program before it was ever on the screen has no place to keep.
  if (!placeKey_.empty() && placed_ && !event->spontaneous())
    RememberPlace(host_, placeKey_, view::ToPlace(frameGeometry()));
}

void SweepView::FollowCoreVisible(bool coreVisible) {
  // The visibility test makes repeated calls harmless: OnHidden runs once per hiding.
  if (!coreVisible && isVisible()) {
    hide();
    if (OnHidden) OnHidden();
  }
}

void SweepView::PlaceAt(QWidget* w, const Rect& r) {
  if (r.Width > 0 && r.Height > 0) {
    const QRect g = view::TwipsRect(r.Left, r.Top, r.Width, r.Height);
    if (w->geometry() != g) w->setGeometry(g);
  } else {
    const QPoint p(view::Px(r.Left), view::Px(r.Top));
    if (w->pos() != p) w->move(p);
  }
}

void SweepView::MirrorText1(const std::array<QLineEdit*, 9>& fields,
                            const std::array<TextBox, 9>& boxes) {
  for (size_t i = 0; i < fields.size(); ++i) {
    const TextBox& box = boxes[i];
    QLineEdit* field = fields[i];
    view::SetText(field, box.Text);
    if (box.Pos.Width > 0) PlaceAt(field, box.Pos);
    view::SetShown(field, box.Visible);
    field->setEnabled(box.Enabled);
    // A field tells how its text was read once something was typed in it.
    if (!box.ToolTip.empty() && field->toolTip() != ToQString(box.ToolTip))
      field->setToolTip(ToQString(box.ToolTip));
  }
}

void SweepView::closeEvent(QCloseEvent* event) {
  // The title bar's close button goes back to the circuit like the window's own button.
  event->ignore();
  BackToCircuit();
}

}  // namespace cirvo
