/*
 * Shows the scope window as Qt widgets around a core, FrmScoop, that holds the state and makes the
 * decisions. Build makes the core, copies its captions and positions into widgets and wires their
 * signals. Handle runs a method of the core for a user's action, and Mirror then copies the core's
 * state back into the widgets. Handlers can nest, because events are also processed while a sweep
 * runs. Closing the window replaces the core with a new one, at once or, while a handler is
 * running, when the outermost one has returned.
 */
#include "scope_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>

#include "platform/plot_pictures.h"
#include "qt_text.h"
#include "view_widgets.h"

namespace cirvo {

namespace {

// Colours are 0x00BBGGRR with red in the low byte, so 0xFFFF00 is blue plus green.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kCyan = 0xFFFF00;
constexpr uint32_t kLightYellow = 0xC0FFFF;
// Entry 0 only fills the place, as the cursors are numbered 1 and 2.
constexpr uint32_t kCursorColour[3] = {0, 0x808000, 0x008080};  // teal, olive (BGR)

QLabel* MakeLabelAt(QWidget* parent, const Label& label) {
  auto* w = view::MakeLabel(parent, label.Caption, label.Pos.Left, label.Pos.Top, label.Pos.Width,
                            label.Pos.Height);
  w->setToolTip(ToQString(label.ToolTip));
  return w;
}

QPushButton* MakeButton(QWidget* parent, const FrmScoop::Button& button) {
  auto* w = new QPushButton(ToQString(button.Caption), parent);
  w->setToolTip(ToQString(button.ToolTip));
  view::Place(w, button.Pos.Left, button.Pos.Top, button.Pos.Width, button.Pos.Height);
  return w;
}

QCheckBox* MakeCheck(QWidget* parent, const CheckBox& check) {
  auto* w = new QCheckBox(ToQString(check.Caption), parent);
  w->setToolTip(ToQString(check.ToolTip));
  view::Place(w, check.Pos.Left, check.Pos.Top, check.Pos.Width, check.Pos.Height);
  return w;
}

// A button whose caption is wider than the button grows about its middle, so the caption shows
// whole at the window's own font.
void FitButton(QPushButton* button) {
  // The text's width plus the style's margin on both sides. A button at x = 100, 60 wide, that
  // needs 71 grows by 11: it moves to x = 95 and ends at 166 instead of 160.
  const int needed = button->fontMetrics().horizontalAdvance(button->text()) +
                     2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
  const QRect g = button->geometry();
  if (g.width() >= needed) return;
  const int grow = needed - g.width();
  button->setGeometry(g.x() - grow / 2, g.y(), needed, g.height());
}

// A reading is shown at the window's font; a label too narrow for it grows to the right as far
// as the window allows, instead of shrinking the text.
void ShowReading(QLabel* label, const std::string& caption, const Rect& r) {
  const QString text = ToQString(caption);
  // Text and geometry are set only when they differ, because Mirror comes here often and a
  // needless change costs a repaint.
  if (label->text() != text) label->setText(text);
  const QRect given = view::TwipsRect(r.Left, r.Top, r.Width, r.Height);
  const int room = label->parentWidget() ? label->parentWidget()->width() - given.x() : 0;
  const int needed = label->fontMetrics().horizontalAdvance(text) + 2;
  // Given 60, needed 90 and room 80 make 80; with room 50 it stays 60, the designed width. The sum
  // starts from the core's rectangle each time, so the label shrinks back after a long reading.
  const QRect g(given.topLeft(),
                QSize(std::max(given.width(), std::min(needed, room)), given.height()));
  if (label->geometry() != g) label->setGeometry(g);
}

// The red frames that mark a rejected setting.
QFrame* MakeErrorFrame(QWidget* parent, int widthPixels) {
  auto* frame = new QFrame(parent);
  // The frame lies over the fields it marks, so clicks must pass through to them.
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  frame->setStyleSheet(
      QString("QFrame { border: %1px solid rgb(255, 0, 0); background: transparent; }")
          .arg(widthPixels));
  frame->hide();
  return frame;
}

}  // namespace

ScopeView::ScopeView(Model& m, Host& host, QWidget* owner) : SweepView(m, host, owner) {
  // Comes first: it makes the plot and the core, which the hooks below and Mirror rely on.
  Build();
  FixBorder();
  // Lets the core's state reach the widgets while a handler is still running, not just when it
  // ends.
  host_.BeforeEvents = [this] { Mirror(); };
  host_.Pacer = &pacer_;
  WatchActivation([this] {
    // Activate can continue a sweep, so a core that is not visible must not get it.
    if (core_->Visible) Handle([this] { core_->Activate(); });
  });
  Mirror();
}

ScopeView::~ScopeView() = default;

void ScopeView::MakeCore() {
  // Assigning a new core destroys the old one with its state, which is how the window is unloaded.
  // This must not happen while a method of the old core is still running; depth_ guards against
  // that. The plot must exist already, as the core draws on its surface.
  core_ = std::make_unique<FrmScoop>(m_, host_, plot_->Surface());
  // Belongs to the core and goes with it, so it is set again for each new one.
  core_->PrintReport = [this] { PrintReport(core_->Caption); };
}

void ScopeView::Build() {
  // The fields, the readings and the screen are in Courier New 9; captions are in the narrower
  // sans-serif font so that they fit the buttons and labels of their fixed sizes.
  QWidget* client = MakeClient(kDesignWidth, kDesignHeight);
  const QFont courier = view::FormFont(9, false, "Courier New");

  plot_ = view::MakePicture(client, 120, 0, kScopePlotPicture.WidthTwips,
                            kScopePlotPicture.HeightTwips);
  plot_->Surface().SetFont(kScopePlotPicture.FontName, kScopePlotPicture.FontPoints, false);
  // The core holds the design-time texts and positions of the controls.
  MakeCore();
  // Good for Build only. The lambdas below go through core_ at each call instead, because closing
  // the window replaces the core.
  const FrmScoop& c = *core_;
  ForwardPlotInput(plot_, core_);
  // The scope tells the shift keys apart (Ctrl + click places a measuring cursor).
  plot_->OnMouseDown = [this](int button, int shift, double x, double y) {
    Handle([&] { core_->PlotMouseDown(button, shift, x, y); });
  };
  plot_->OnMouseMove = [this](int button, int shift, double x, double y) {
    // Moves are passed on only with a button held and Ctrl down; otherwise each move of the mouse
    // would run a handler and Mirror.
    if (button != 0 && (shift & kCtrlMask) != 0)
      Handle([&] { core_->PlotMouseMove(button, shift, x, y); });
  };
  marker_ = view::MakeLine(plot_, kRed);
  for (int k = 1; k <= 2; ++k) {
    cursor_[size_t(k)] = view::MakeLine(plot_, kCursorColour[k]);
    cursor_[size_t(k)]->hide();
  }
  lblCursors_ = MakeLabelAt(plot_, c.LblCursors);
  lblCursors_->setFont(courier);
  // The label lies on the plot, and clicks on it are meant for the plot beneath.
  lblCursors_->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblCursors_->setMargin(2);
  view::SetColours(lblCursors_, c.LblCursors.BackColour, c.LblCursors.ForeColour);
  lblCursors_->hide();

  lblTraceKop_ = MakeLabelAt(client, c.LblTraceKop);
  view::OnClick(lblTraceKop_, [this] { Handle([this] { core_->LblTraceKopClick(); }); });
  // Channels count from 1 here and in the core's arrays, so both sides share the index and slot 0
  // is left alone.
  for (int k = 1; k <= 6; ++k) {
    chkChan_[size_t(k)] = MakeCheck(client, c.ChkChan[size_t(k)]);
    // clicked is not sent when code calls setChecked, so setting the box that way does not call
    // the core back.
    connect(chkChan_[size_t(k)], &QCheckBox::clicked, this,
            [this, k](bool checked) { Handle([&] { core_->ChkChanClick(k, checked); }); });
    lblAC_[size_t(k)] = MakeLabelAt(client, c.LblAC[size_t(k)]);
    lblAC_[size_t(k)]->setAlignment(Qt::AlignCenter);
    view::SetColours(lblAC_[size_t(k)], kLightYellow, kBlack);
    lblDMM_[size_t(k)] = MakeLabelAt(client, c.LblDMM[size_t(k)]);
    lblNumber_[size_t(k)] = MakeLabelAt(client, c.LblNumber[size_t(k)]);
    lblNumber_[size_t(k)]->setAlignment(Qt::AlignCenter);
    lblNumber_[size_t(k)]->setFont(view::FormFont(8.25, true));
    // Not a 0x00BBGGRR colour, so the first Mirror finds a difference and sets the real colours.
    numberColour_[size_t(k)] = 0xFFFFFFFFu;
    view::OnClick(lblNumber_[size_t(k)], [this, k] { Handle([&] { core_->LblNumberClick(k); }); });
  }
  for (int i = 0; i <= 8; ++i) {
    const TextBox& box = c.Text1[size_t(i)];
    const Qt::Alignment align = i == 7 ? Qt::AlignHCenter : Qt::AlignLeft;
    // Rows 2..6 take the first row's size until the load places them.
    const Rect& pos = box.Pos.Width > 0 ? box.Pos : c.Text1[1].Pos;
    text1_[size_t(i)] =
        view::MakeField(client, pos.Left, pos.Top, pos.Width, pos.Height, box.MaxLength, align);
    text1_[size_t(i)]->setToolTip(ToQString(box.ToolTip));
    text1_[size_t(i)]->setFont(courier);
    ForwardText1Edits(text1_[size_t(i)], i, core_);
  }
  // Must follow the loop, which gives all nine fields the common font.
  text1_[7]->setFont(view::FormFont(12, true, "Courier New"));
  // Replaces the limit the loop took from the core's text boxes.
  for (int k = 2; k <= 6; ++k) text1_[size_t(k)]->setMaxLength(12);

  lblFFT_ = MakeLabelAt(client, c.LblFFT);
  dm_ = new QComboBox(client);
  dm_->setToolTip(ToQString(c.DM.ToolTip));
  view::Place(dm_, c.DM.Pos.Left, c.DM.Pos.Top, c.DM.Pos.Width, c.DM.Pos.Height);
  // activated is sent for the user's choice, not for setCurrentIndex, so Mirror can select an
  // entry without calling DmScroll.
  connect(dm_, &QComboBox::activated, this,
          [this](int index) { Handle([&] { core_->DmScroll(index); }); });
  lijn_ = view::MakeLine(client, kCyan);

  lblVar_ = MakeLabelAt(client, c.LblVar);
  lblVar_->setAlignment(Qt::AlignCenter);
  scrVar_ = new QScrollBar(Qt::Vertical, client);
  view::Place(scrVar_, c.ScrVar.Pos.Left, c.ScrVar.Pos.Top, c.ScrVar.Pos.Width,
              c.ScrVar.Pos.Height);
  scrVar_->setRange(c.ScrVar.Min, c.ScrVar.Max);
  scrVar_->setSingleStep(1);
  scrVar_->setPageStep(1);
  // valueChanged also fires when code changes the value. It is connected after setRange, which may
  // move the value and would otherwise call ScrVarChange during Build.
  connect(scrVar_, &QScrollBar::valueChanged, this,
          [this](int value) { Handle([&] { core_->ScrVarChange(value); }); });
  label3_ = MakeLabelAt(client, c.Label3);
  label2_ = MakeLabelAt(client, c.Label2);
  calcTime_ = MakeLabelAt(client, c.CalcTime);

  trig_ = MakeButton(client, c.Trig);
  FitButton(trig_);
  view::SetColours(trig_, kLightYellow, kBlack);
  connect(trig_, &QPushButton::clicked, this, [this] { Handle([this] { core_->TrigClick(); }); });
  cmdResume_ = MakeButton(client, c.CmdResume);
  // "Resume" acts on the mouse release and tells the buttons apart.
  cmdResume_->installEventFilter(this);
  cmdClear_ = MakeButton(client, c.CmdClear);
  connect(cmdClear_, &QPushButton::clicked, this,
          [this] { Handle([this] { core_->CmdClearClick(); }); });
  autoRetrace_ = MakeCheck(client, c.AutoRetrace);
  connect(autoRetrace_, &QCheckBox::clicked, this,
          [this](bool checked) { Handle([&] { core_->AutoRetraceMouseUp(checked); }); });
  chkErase_ = MakeCheck(client, c.ChkErase);
  connect(chkErase_, &QCheckBox::clicked, this,
          [this](bool checked) { Handle([&] { core_->ChkEraseClick(checked); }); });
  cmdClose_ = MakeButton(client, c.CmdClose);
  connect(cmdClose_, &QPushButton::clicked, this,
          [this] { Handle([this] { core_->CmdCloseClick(); }); });

  // The error frames lie over the fields they mark.
  divError_ = MakeErrorFrame(client, 1);
  const Rect& divError = FrmScoop::kDivErrorPos;
  view::Place(divError_, divError.Left, divError.Top, divError.Width, divError.Height);
  // Gets no place here: Mirror takes its position from the core each time.
  yError_ = MakeErrorFrame(client, 2);
  // A field lies over a label that runs into it.
  for (QLineEdit* field : text1_) field->raise();
  // "Iterations" ends before its field instead of running under it.
  if (const int overlap = label2_->geometry().right() + 3 - text1_[8]->x(); overlap > 0)
    label2_->move(label2_->x() - overlap, label2_->y());
  BuildMenus();
  // A status line under the controls, for the reason of a refused setting.
  statusBar()->setFont(view::FormFont());
  statusBar()->setSizeGripEnabled(false);
}

void ScopeView::BuildMenus() {
  QMenu* file = menuBar()->addMenu(ToQString(core_->MnuFileCaption));
  mnuCopyPlot_ = file->addAction(ToQString(core_->MnuCopyPlot.Caption));
  mnuCopyTotals_ = file->addAction(ToQString(core_->MnuCopyTotals.Caption));
  mnuCopyTraces_ = file->addAction(ToQString(core_->MnuCopyTraces.Caption));
  mnuExportTraces_ = file->addAction(ToQString(core_->MnuExportTraces.Caption));
  mnuSaveLabelled_ = file->addAction(ToQString(core_->MnuSaveLabelled.Caption));
  mnuPrint_ = file->addAction(ToQString(core_->MnuPrint.Caption));
  mnuBack_ = file->addAction(ToQString(core_->MnuBack.Caption));
  mnuDump_ = file->addAction(ToQString(core_->MnuDump.Caption));
  // Pairs each action with the core's method for it; a new item in this menu needs its line here,
  // or choosing it does nothing.
  const std::pair<QAction*, void (FrmScoop::*)()> items[] = {
      {mnuCopyPlot_, &FrmScoop::MnuCopyPlotClick},
      {mnuCopyTotals_, &FrmScoop::MnuCopyTotalsClick},
      {mnuCopyTraces_, &FrmScoop::MnuCopyTracesClick},
      {mnuExportTraces_, &FrmScoop::MnuExportTracesClick},
      {mnuSaveLabelled_, &FrmScoop::MnuSaveLabelledClick},
      {mnuPrint_, &FrmScoop::MnuPrintClick},
      {mnuBack_, &FrmScoop::MnuBackToCircuitClick},
      {mnuDump_, &FrmScoop::MnuDumpClick},
  };
  ConnectMenu(items, core_);

  QMenu* options = menuBar()->addMenu(ToQString(core_->MnuOptionsCaption));
  mnuExactSwitching_ = options->addAction(ToQString(core_->MnuExactSwitching.Caption));
  mnuExactSwitching_->setCheckable(true);
  mnuExactSwitching_->setChecked(core_->MnuExactSwitching.Checked);
  // Qt has already switched the tick when triggered arrives. The core then decides, and its answer
  // is put back on the item, so a change the core did not take is undone on the screen.
  connect(mnuExactSwitching_, &QAction::triggered, this, [this] {
    core_->MnuExactSwitchingClick();
    mnuExactSwitching_->setChecked(core_->MnuExactSwitching.Checked);
  });
  mnuSteadyState_ = options->addAction(ToQString(core_->MnuSteadyState.Caption));
  mnuSteadyState_->setShortcut(QKeySequence(Qt::Key_F9));
  // F9 acts only while this window is the active one, so other windows can give it a meaning of
  // their own.
  mnuSteadyState_->setShortcutContext(Qt::WindowShortcut);
  const std::pair<QAction*, void (FrmScoop::*)()> steady[] = {
      {mnuSteadyState_, &FrmScoop::MnuSteadyStateClick},
  };
  ConnectMenu(steady, core_);
}

bool ScopeView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cmdResume_ && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Letting go outside the button calls the action off, as with an ordinary click.
    if (cmdResume_->rect().contains(mouse->position().toPoint())) {
      const int button = mouse->button() == Qt::RightButton  ? FrmScoop::kRightButton
                         : mouse->button() == Qt::LeftButton ? FrmScoop::kLeftButton
                                                             : 0;
      // Let the button come up first; the pass may run for a while.
      if (button != 0) {
        // The queued call runs after this event is done with, so button is captured by value. The
        // inner lambda may use references, because Handle runs it before returning.
        QMetaObject::invokeMethod(
            this, [this, button] { Handle([&] { core_->CmdResumeMouseUp(button); }); },
            Qt::QueuedConnection);
      }
    }
  }
  // The release is still passed on, so the button comes up as usual.
  return SweepView::eventFilter(watched, event);
}

void ScopeView::Handle(const std::function<void()>& handler) {
  // Above 1 when a handler runs inside another. Say a sweep runs at depth 1 and an event during it
  // at depth 2: if the window is closed meanwhile, the inner call ends at depth 1 and keeps the
  // core, and the outer one ends at 0 and replaces it.
  ++depth_;
  handler();
  --depth_;
  if (depth_ == 0 && unloadPending_) {
    unloadPending_ = false;
    MakeCore();
    // The surface outlives the core, so the old drawing has to be cleared for the new one.
    plot_->Surface().Cls();
  }
  // Runs at each level, so an inner handler's result shows while the outer one goes on.
  Mirror();
}

bool ScopeView::ShowFromMenu() {
  // A core that is already loaded keeps its settings; Load is for a fresh one.
  if (!core_->Loaded) Handle([this] { core_->Load(); });
  // Set and mirrored before Activate, so the window is up when a continued sweep begins to draw.
  core_->Visible = true;
  Mirror();
  BringToFront();
  // The activation continues the sweep after "Resume Analysis", or hides the window again.
  bool shown = false;
  Handle([&] { shown = core_->Activate(); });
  // Activate may run for long, and the window may be closed in that time. core_ is read again here
  // because Handle may have replaced the core.
  return shown && core_->Visible;
}

void ScopeView::CloseWindow() {
  // The core is told to stop before anything is taken apart; its sweep may still be on the stack
  // below this call.
  if (core_->S.SweepPhase == kSweepRunning) {
    // A pass is running: stop it, and let it not start another.
    Handle([this] {
      core_->AutoRetraceMouseUp(false);
      core_->CmdCloseClick();
    });
  }
  core_->Visible = false;
  // Here a method of the core is still running further up the call chain, as when the user closes
  // the window during a sweep. Destroying the core now would pull it from under that method, so
  // Handle does it later; otherwise the same two steps are done at once.
  if (depth_ > 0) {
    unloadPending_ = true;
  } else {
    MakeCore();
    plot_->Surface().Cls();
  }
  Mirror();
}

void ScopeView::BackToCircuit() {
  // Unlike CloseWindow this does not replace the core itself, so settings and results are not
  // thrown away here.
  Handle([this] { core_->CmdCloseClick(); });
}

void ScopeView::Mirror() {
  // Copies one way, from the core to the widgets. As it runs after each handler and also during
  // one, it must not set off further calls to the core, and much of it writes only what differs.
  FrmScoop& c = *core_;
  setWindowTitle(ToQString(c.Caption));
  MirrorText1(text1_, c.Text1);
  // A refused field tells why in its tooltip.
  const int refused = c.SettingsField();
  const std::string reasonText = c.SettingsMessage();
  for (int i = 0; i <= 8; ++i) {
    // Once the setting is accepted, the field gets its own tooltip back.
    const QString tip = ToQString(i == refused ? reasonText : c.Text1[size_t(i)].ToolTip);
    if (text1_[size_t(i)]->toolTip() != tip) text1_[size_t(i)]->setToolTip(tip);
  }
  for (int k = 1; k <= 6; ++k) {
    const size_t i = size_t(k);
    view::SetChecked(chkChan_[i], c.ChkChan[i].Value);
    PlaceAt(chkChan_[i], c.ChkChan[i].Pos);
    view::SetShown(chkChan_[i], c.ChkChan[i].Visible);
    PlaceAt(lblAC_[i], c.LblAC[i].Pos);
    view::SetShown(lblAC_[i], c.LblAC[i].Visible);
    ShowReading(lblDMM_[i], c.LblDMM[i].Caption, c.LblDMM[i].Pos);
    view::SetShown(lblDMM_[i], c.LblDMM[i].Visible);
    view::SetCaption(lblNumber_[i], c.LblNumber[i].Caption);
    PlaceAt(lblNumber_[i], c.LblNumber[i].Pos);
    // The text colour is renewed together with the background, not by itself.
    if (numberColour_[i] != c.LblNumber[i].BackColour) {
      numberColour_[i] = c.LblNumber[i].BackColour;
      view::SetColours(lblNumber_[i], c.LblNumber[i].BackColour, c.LblNumber[i].ForeColour);
    }
    view::SetShown(lblNumber_[i], c.LblNumber[i].Visible);
  }
  PlaceAt(yError_, c.YerrorPos());
  view::SetShown(yError_, c.YerrorVisible());
  // Build raised the fields above their neighbours, so the frame must be raised above them in
  // turn.
  if (yError_->isVisible()) yError_->raise();
  view::SetShown(divError_, c.DivErrorVisible());
  if (divError_->isVisible()) divError_->raise();

  // A different number of items is the sign to fill the list again; otherwise it is left alone.
  if (dm_->count() != int(c.DM.Items.size())) {
    // Holds back the signals of refilling. The first item added selects entry 0, which the next
    // step changes to the core's ListIndex.
    QSignalBlocker block(dm_);
    dm_->clear();
    for (const std::string& item : c.DM.Items) dm_->addItem(ToQString(item));
  }
  if (dm_->currentIndex() != c.DM.ListIndex) {
    QSignalBlocker block(dm_);
    dm_->setCurrentIndex(c.DM.ListIndex);
  }
  view::PlaceLine(lijn_, c.Lijn.X1, c.Lijn.Y1, c.Lijn.X2, c.Lijn.Y2, 2);
  view::SetShown(lijn_, c.Lijn.Visible);
  view::PlaceLine(marker_, c.Marker.X1, c.Marker.Y1, c.Marker.X2, c.Marker.Y2, 3);
  view::SetShown(marker_, c.Marker.Visible);
  for (int k = 1; k <= 2; ++k) {
    const FrmScoop::LineShape& line = c.Cursor[size_t(k)];
    view::PlaceLine(cursor_[size_t(k)], line.X1, line.Y1, line.X2, line.Y2, 1);
    view::SetShown(cursor_[size_t(k)], line.Visible);
  }
  view::SetCaption(lblCursors_, c.LblCursors.Caption);
  PlaceAt(lblCursors_, c.LblCursors.Pos);
  view::SetShown(lblCursors_, c.LblCursors.Visible);

  view::SetCaption(lblVar_, c.LblVar.Caption);
  view::SetShown(lblVar_, c.LblVar.Visible);
  view::SetValue(scrVar_, c.ScrVar.Value);
  view::SetShown(scrVar_, c.ScrVar.Visible);
  view::SetCaption(calcTime_, c.CalcTime.Caption);
  view::SetChecked(autoRetrace_, c.AutoRetrace.Value);
  view::SetChecked(chkErase_, c.ChkErase.Value);
  mnuDump_->setVisible(c.MnuDump.Visible);
  // The status line says why a setting is refused, and clears with the red frame; otherwise it
  // shows what "Steady State" found.
  const QString reason = ToQString(reasonText.empty() ? c.SteadyStateNote : reasonText);
  if (statusBar()->currentMessage() != reason) {
    if (reason.isEmpty()) {
      statusBar()->clearMessage();
    } else {
      // Without a time limit the message stays until it is replaced or cleared.
      statusBar()->showMessage(reason);
    }
  }
  // setChecked does not send triggered, so this does not call the core's handler again.
  mnuExactSwitching_->setChecked(c.MnuExactSwitching.Checked);

  // Comes last, so that a window appearing now already shows the present state.
  FollowCoreVisible(c.Visible);
}

}  // namespace cirvo
