/*
 * Shows the waveform editor as a dialog around an FrmGen2 core that draws on the plot's surface.
 * Mouse, button, menu and timer events go through Handle(), which runs the core's handler, starts
 * or stops the repeat timer to match the core, mirrors the texts and closes the dialog once the
 * core is no longer visible. Every way of closing ends in done(), and closing_ shuts out events
 * that arrive after that.
 */
#include "gen2_view.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt_text.h"
#include "surface_widget.h"
#include "view_widgets.h"

namespace cirvo {

namespace {

// The shift-up button's "L" is drawn in a symbol font, where it is an upward sign.
QString ButtonText(int index, const std::string& caption) {
  // U+039B is the Greek capital lambda. Both tests count: an "L" on another button, or another
  // caption on this one, is shown as it stands.
  if (index == FrmGen2::kShiftUp && caption == "L") return QString(QChar(0x039B));
  return ToQString(caption);
}

}  // namespace

Gen2View::Gen2View(Model& m, Host& host, QWidget* parent) : QDialog(parent), m_(m) {
  Build();
  // Build() has made the plot by now, and the core needs its surface. The lambdas connected in
  // Build() read core_ only when an event arrives.
  core_ = std::make_unique<FrmGen2>(m_, host, plot_->Surface());
  BuildMenus();
  tmr_.setInterval(core_->Tmr.Interval);
  connect(&tmr_, &QTimer::timeout, this, [this] { Handle([this] { core_->Tick(); }); });
  // Loading goes through Handle() so that its Mirror() fills the widgets; the five buttons, for
  // instance, are created without any text.
  Handle([this] { core_->Load(); });
  view::CentreOnOwner(this);
}

Gen2View::~Gen2View() = default;

void Gen2View::Build() {
  view::MakeFixedDialog(this, "Wave Generator Setup");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The dialog takes its size from the layout, that is the client widget plus the menu bar. The
  // design size is therefore given to the client and not to the dialog.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  menuBar_ = new QMenuBar(this);
  layout->setMenuBar(menuBar_);
  auto* client = new QWidget(this);
  view::SetInnerSize(client, FrmGen2::kWidth, FrmGen2::kHeight);
  layout->addWidget(client);

  plot_ = new SurfaceWidget(client, view::kTwipsPerPixel);
  view::Place(plot_, 90, 0, FrmGen2::kPlotWidth, FrmGen2::kPlotHeight);
  plot_->Surface().Resize(view::Px(FrmGen2::kPlotWidth), view::Px(FrmGen2::kPlotHeight));
  plot_->setMouseTracking(true);  // the value under the mouse shows without a button held
  plot_->setCursor(Qt::CrossCursor);
  plot_->OnMouseDown = [this](int button, int, double x, double y) {
    Handle([&] { core_->PlotMouseDown(button, x, y); });
  };
  plot_->OnMouseMove = [this](int button, int, double x, double y) {
    Handle([&] { core_->PlotMouseMove(button, x, y); });
  };
  plot_->OnMouseUp = [this](int button, int, double x, double y) {
    Handle([&] { core_->PlotMouseUp(button, x, y); });
  };

  // The column right of the plot.
  constexpr double kColumn = 7620;
  view::MakeLabel(client, "Y axis", kColumn, 60)->setFont(view::FormFont(8.25, true));
  txtYdiv_ = view::MakeField(client, kColumn, 300, 735, 285, 12, Qt::AlignRight);
  view::MakeLabel(client, " / div", kColumn + 735, 330);
  view::MakeLabel(client, "X axis", kColumn, 720)->setFont(view::FormFont(8.25, true));
  txtPeriod_ = view::MakeField(client, kColumn, 960, 735, 285, 0, Qt::AlignRight);
  view::MakeLabel(client, "s/div", kColumn + 750, 990);
  QLabel* note = view::MakeLabel(client, "0 : Equals timesweep", kColumn, 1290, 1080, 420);
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view::FitToWidth(note);
  lblFreq_ = view::MakeLabel(client, "", kColumn, 1800, 1080, 255);
  lblY_ = view::MakeLabel(client, "", kColumn, 2160, 1080, 255);
  lblY_->setFrameShape(QFrame::Panel);
  lblY_->setFrameShadow(QFrame::Sunken);
  lblY_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The text is only stored: no core handler runs and no Mirror() follows, unlike the period field
  // below, whose edits act at once.
  connect(txtYdiv_, &QLineEdit::textEdited, this,
          [this](const QString& text) { core_->TxtYdiv.Text = ToStdString(text); });
  connect(txtPeriod_, &QLineEdit::textEdited, this, [this](const QString& text) {
    Handle([&] {
      core_->TxtPeriod.Text = ToStdString(text);
      core_->TxtPeriodChange();
    });
  });

  // "<" ">" side by side, the up and down signs under them, "Close" at the foot.
  const struct {
    // The row number is also the button's index in the core, passed to its mouse handlers and used
    // for kShiftUp and kShiftDown. Reordering the rows would move the actions to other buttons.
    double left, top, width, height;
  } buttons[5] = {{kColumn, 4500, 1050, 375},
                  {kColumn, 2760, 510, 420},
                  {kColumn + 540, 2760, 510, 420},
                  {kColumn, 3240, 510, 420},
                  {kColumn + 540, 3240, 510, 420}};
  for (int i = 0; i < 5; ++i) {
    auto* button = new QPushButton(client);
    view::Place(button, buttons[i].left, buttons[i].top, buttons[i].width, buttons[i].height);
    // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them.
    // Tab-only focus also lets a mouse press leave the cursor in the field being edited.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    // Press and release are reported separately, not as one click, because the core repeats an
    // action for as long as the button is held.
    connect(button, &QPushButton::pressed, this,
            [this, i] { Handle([this, i] { core_->Command1MouseDown(i); }); });
    connect(button, &QPushButton::released, this,
            [this, i] { Handle([this, i] { core_->Command1MouseUp(i); }); });
    command1_[size_t(i)] = button;
  }
  command1_[FrmGen2::kShiftUp]->setFont(view::FormFont(12, true));
  command1_[FrmGen2::kShiftDown]->setFont(view::FormFont(12, true));
}

void Gen2View::BuildMenus() {
  QMenu* file = menuBar_->addMenu("File");
  const struct {
    const char* text;
    void (FrmGen2::*handler)();
  } fileItems[6] = {{"New", &FrmGen2::MnuNewClick},
                    {"Import Wave File", &FrmGen2::MnuImportClick},
                    {"Get Last Sweep, track 1", &FrmGen2::MnuLastSweepClick},
                    {"Export Wave File", &FrmGen2::MnuExportClick},
                    {"Print Wave Data", &FrmGen2::MnuPrintClick},
                    {"Close Window", &FrmGen2::MnuCloseClick}};
  for (int i = 0; i < 6; ++i) {
    // Puts the line between "Export Wave File" and "Print Wave Data"; an item inserted above it
    // shifts this index.
    if (i == 4) file->addSeparator();
    // Copied because the table is local and gone by the time the item is chosen. The call below
    // uses get() since unique_ptr has no ->* operator.
    auto handler = fileItems[i].handler;
    fileActions_[size_t(i)] = file->addAction(fileItems[i].text, this, [this, handler] {
      Handle([this, handler] { (core_.get()->*handler)(); });
    });
  }

  QMenu* manipulate = menuBar_->addMenu("Manipulate");
  const struct {
    const char* text;
    void (FrmGen2::*handler)();
  } manipulateItems[4] = {{"Undo", &FrmGen2::MnuUndoClick},
                          {"90 deg symmetry", &FrmGen2::Mnu90DegClick},
                          {"180 deg symmetry", &FrmGen2::Mnu180DegClick},
                          {"Two cycles", &FrmGen2::MnuTwoCyclesClick}};
  for (int i = 0; i < 4; ++i) {
    auto handler = manipulateItems[i].handler;
    manipulateActions_[size_t(i)] = manipulate->addAction(
        manipulateItems[i].text, this,
        [this, handler] { Handle([this, handler] { (core_.get()->*handler)(); }); });
  }
}

void Gen2View::Handle(const std::function<void()>& handler) {
  // Late events, such as the release of the button that closed the dialog, stop here and no longer
  // reach the core.
  if (closing_) return;
  handler();
  // The repeat timer runs while the core wants it: from a button press to its release.
  if (core_->Tmr.Enabled && !tmr_.isActive()) {
    // Started only when idle: start() on a running timer begins the interval anew, so frequent
    // events such as mouse moves could hold off the next tick.
    tmr_.start(core_->Tmr.Interval);
  } else if (!core_->Tmr.Enabled && tmr_.isActive()) {
    tmr_.stop();
  }
  Mirror();
  if (!core_->Visible) {
    // Set before accept(), so that events arriving during the close are ignored. done() then finds
    // the core already hidden and does not run its close handler again.
    closing_ = true;
    tmr_.stop();
    accept();
  }
}

void Gen2View::Mirror() {
  setWindowTitle(ToQString(core_->Caption));
  view::SetText(txtYdiv_, core_->TxtYdiv.Text);
  view::SetText(txtPeriod_, core_->TxtPeriod.Text);
  view::SetCaption(lblY_, core_->LblY.Caption);
  view::SetCaption(lblFreq_, core_->LblFreq.Caption);
  for (int i = 0; i < 5; ++i) {
    const QString text = ButtonText(i, core_->Command1[size_t(i)].Caption);
    // Compared first because this runs on each tick and mouse move, when the captions have seldom
    // changed.
    if (command1_[size_t(i)]->text() != text) command1_[size_t(i)]->setText(text);
  }
}

// QDialog brings accept(), reject(), Escape and the close box all here. The core is called
// directly, since going through Handle() could end in accept() and enter this method a second
// time.
void Gen2View::done(int result) {
  // The close box closes as "Close" does. The curve is edited in place and stays whichever way
  // the editor closes, so its axis texts go back too; otherwise a fresh slot closed this way
  // would keep empty texts and play the curve at 0 per division.
  if (!closing_ && core_->Visible) core_->MnuCloseClick();
  closing_ = true;
  // Escape can close the dialog with a button still held, and its release would be ignored by
  // Handle(), so the timer and the core's flag are both stopped here.
  tmr_.stop();
  core_->Tmr.Enabled = false;
  QDialog::done(result);
}

}  // namespace cirvo
