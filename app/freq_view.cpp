/*
 * Puts the frequency window on the screen around a FrmFreq core. User events go through Handle,
 * which runs a method of the core and then Mirror, which copies the core's fields back into the
 * widgets; during a sweep the host's BeforeEvents hook calls Mirror as well. Build makes the
 * pictures first, then the core that draws on them, then the controls that take their captions
 * from the core. The window follows the core's Visible flag: ShowFromMenu sets it, and CloseWindow
 * clears it together with Loaded, so that the next showing loads again.
 */
#include "freq_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>

#include "platform/plot_pictures.h"
#include "qt_text.h"
#include "view_widgets.h"

namespace cirvo {

using view::MakeField;
using view::MakeLabel;
using view::MakePicture;
using view::Place;

namespace {

// Entry 0 is only a filler, so that the cursor numbers 1 and 2 index the table directly.
constexpr uint32_t kCursorColour[3] = {0, 0x808000, 0x008080};  // teal, olive (BGR), the scope's

// Red is the low byte in this order and blue the high one, so 0x0000FF is full red.
constexpr uint32_t kRed = 0x0000FF;
// The tables are printed in the plot's font; their columns are wider than a fixed-pitch font's.
constexpr const char* kTableFont = kFreqPlotPicture.FontName;

QRadioButton* MakeOption(QWidget* parent, const std::string& caption, double left, double top,
                         bool bold) {
  auto* option = new QRadioButton(ToQString(caption), parent);
  // Without auto-exclusion a click toggles the button, even a selected one; the Mirror that
  // follows the handler sets the marks from the core again.
  option->setAutoExclusive(false);  // the core decides which one is selected
  if (bold) option->setFont(view::FormFont(8.25, true));
  Place(option, left, top);
  return option;
}

QGroupBox* MakeFrame(QWidget* parent, const std::string& caption, double left, double top,
                     double width, double height, double points, bool bold) {
  auto* frame = new QGroupBox(ToQString(caption), parent);
  frame->setFont(view::FormFont(points, bold));
  frame->setAutoFillBackground(true);  // the frames over the plot hide what lies below them
  Place(frame, left, top, width, height);
  return frame;
}

// Children of a frame with a large caption keep the window's own font.
void PlainFont(QWidget* w) {
  // Qt hands a parent's font down to its children, so the 12 point bold caption font of a frame
  // would also reach its labels, fields and buttons. A font set on the child itself stops that.
  w->setFont(view::FormFont());
}

}  // namespace

FreqView::FreqView(Model& m, Host& host, QWidget* owner) : SweepView(m, host, owner) {
  // Has to come first: it creates core_, which the lines below and Mirror dereference.
  Build();
  FixBorder();
  core_->PrintReport = [this] { PrintReport(core_->Caption); };
  // Handle mirrors only once its handler has returned, which for a sweep is after the whole pass.
  // This hook brings the controls up to date before events are served in the middle of one.
  host_.BeforeEvents = [this] { Mirror(); };
  WatchActivation([this] {
    // A sweep in progress serves events; a second one must not start inside it.
    if (core_->Visible && core_->CmdSweepEnabled) Handle([this] { core_->Activate(); });
  });
  Mirror();
}

FreqView::~FreqView() = default;

// The order of creation matters twice here. The core needs all four drawing surfaces, so the
// pictures precede it, and nearly everything after it reads captions from the core. Siblings also
// stack in the order they are made, the newest on top.
void FreqView::Build() {
  QWidget* client = MakeClient(kDesignWidth, kDesignHeight);

  plot_ = MakePicture(client, 0, 0, kFreqPlotPicture.WidthTwips, kFreqPlotPicture.HeightTwips);
  plot_->Surface().SetFont(kFreqPlotPicture.FontName, kFreqPlotPicture.FontPoints, false);
  ForwardPlotInput(plot_, core_);
  // Ctrl + click places a measuring cursor, as on the oscilloscope.
  plot_->OnMouseDown = [this](int button, int shift, double x, double y) {
    // core_ is still empty when this lambda is made. It is reached through this at the time of the
    // click, when Build has long filled it.
    Handle([&] { core_->PlotMouseDown(button, shift, x, y); });
  };
  plot_->OnMouseMove = [this](int button, int shift, double x, double y) {
    // Moves without a button held are dropped here, so that hovering over the plot does not run a
    // handler and a full Mirror for each mouse event.
    if (button != 0) Handle([&] { core_->PlotMouseMove(button, shift, x, y); });
  };
  marker_ = view::MakeLine(plot_, kRed);

  // The frames over the plot and their pictures first: the core draws on them, and it holds
  // the captions of every control.
  tsFrame_ = MakeFrame(plot_, "", 0, 0, 7695, 3600, 12, true);
  tsData_ = MakePicture(tsFrame_, 90, 810, 7515, 2700);
  // The three frames start without titles, since the captions are in the core and the core needs
  // the frames' pictures first; BuildTables sets them.
  frameSingF_ = MakeFrame(plot_, "", 0, 2880, 3165, 1935, 12, true);
  sfData_ = MakePicture(frameSingF_, 90, 360, 2955, 1485);
  someFFrame_ = MakeFrame(plot_, "", 480, 600, 6315, 3180, 12, true);
  sffResult_ = MakePicture(someFFrame_, 120, 720, 6105, 2370);
  // The core draws the curves and tables straight onto these surfaces. Mirror therefore copies
  // only the states of the controls and never the contents of the pictures.
  core_ = std::make_unique<FrmFreq>(m_, host_, plot_->Surface(), sfData_->Surface(),
                                    sffResult_->Surface(), tsData_->Surface());
  const FrmFreq& c = *core_;

  // The cursors and their readout lie over the plot but under the frames of the tables.
  for (int k = 1; k <= 2; ++k) {
    cursor_[size_t(k)] = view::MakeLine(plot_, kCursorColour[k]);
    cursor_[size_t(k)]->hide();
  }
  lblCursors_ = view::MakeLabel(plot_, "", c.LblCursors.Pos.Left, c.LblCursors.Pos.Top, 0, 0);
  lblCursors_->setFont(view::FormFont(9, false, "Courier New"));
  // A click on the readout goes through to the plot below it, so a cursor can also be placed or
  // dragged there.
  lblCursors_->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblCursors_->setMargin(2);
  view::SetColours(lblCursors_, c.LblCursors.BackColour, c.LblCursors.ForeColour);
  lblCursors_->hide();
  // The frames are older than the cursor lines and the readout and would lie beneath them; raising
  // the frames keeps an open table uncovered.
  for (QWidget* table : {static_cast<QWidget*>(tsFrame_), static_cast<QWidget*>(frameSingF_),
                         static_cast<QWidget*>(someFFrame_)})
    table->raise();

  // The right-hand column.
  MakeLabel(client, c.Label7.Caption, 7920, 0);
  // Position and format of the edit fields by their Text1 index, in twips. Index 6 is absent
  // because that field is a child of the scale frame and is made with it below; all nine must
  // exist before the loop at the end of Build connects them.
  const struct {
    int index;
    double left, top, width, height;
    int maxLength;
    Qt::Alignment align;
  } fields[] = {
      {5, 7920, 240, 585, 330, 6, Qt::AlignHCenter},
      {4, 8040, 2400, 615, 285, 5, Qt::AlignLeft},
      {7, 7800, 3960, 495, 285, 6, Qt::AlignRight},
      {8, 7800, 4200, 375, 285, 6, Qt::AlignRight},
      {0, 2040, 5040, 735, 285, 8, Qt::AlignRight},
      {1, 3480, 5040, 735, 285, 8, Qt::AlignRight},
      {2, 4800, 4920, 495, 285, 4, Qt::AlignHCenter},
      {3, 4800, 5175, 615, 285, 6, Qt::AlignHCenter},
  };
  for (const auto& f : fields) {
    text1_[size_t(f.index)] =
        MakeField(client, f.left, f.top, f.width, f.height, f.maxLength, f.align);
  }
  text1_[5]->setFont(view::FormFont(8.25, true));
  label5_ = MakeLabel(client, c.Label5.Caption, 8610, 270);
  MakeLabel(client, c.Label4.Caption, 7920, 720);
  // Left edges in twips. They are 165 apart, but 180 between the third and the fourth, so labels
  // 135 wide leave gaps of 30 and once 45.
  const double legendX[6] = {7785, 7950, 8115, 8295, 8460, 8625};
  for (int i = 0; i < 6; ++i) {
    lblCh_[size_t(i)] = MakeLabel(client, c.LblCh[size_t(i)].Caption, legendX[i], 960, 135, 240);
    lblCh_[size_t(i)]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }
  auto* frame1 = MakeFrame(client, "", 7760, 1200, 1170, 910, 8.25, false);
  for (int i = 0; i < 3; ++i) {
    optYscale_[size_t(i)] =
        MakeOption(frame1, c.OptYscaleCaption[size_t(i)].Caption, 80, 120 + 240.0 * i, false);
    // clicked comes from the user's action and not from setChecked, so marks set by Mirror do not
    // run the handler again.
    connect(optYscale_[size_t(i)], &QRadioButton::clicked, this,
            [this, i] { Handle([&] { core_->OptYscaleClick(i); }); });
  }
  text1_[6] = MakeField(frame1, 680, 120, 300, 285, 2, Qt::AlignLeft);
  label8_ = MakeLabel(frame1, c.Label8.Caption, 620, 370);
  MakeLabel(client, c.Label10.Caption, 8040, 2160);

  frmVar_ = MakeFrame(client, c.FrmVarCaption.Caption, 7760, 2760, 1170, 840, 8.25, true);
  lblVar_ = MakeLabel(frmVar_, c.LblVar.Caption, 120, 240, 615, 255);
  lblVar_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlainFont(lblVar_);
  scrVar_ = new QScrollBar(Qt::Vertical, frmVar_);
  Place(scrVar_, 840, 240, 240, 495);
  // The range takes in negative values, and the bar's initial 0 lies inside it, so setting the
  // range does not move the value.
  scrVar_->setRange(-32000, 32767);
  scrVar_->setSingleStep(1);
  // A click in the trough moves the value by one, just as the arrows do.
  scrVar_->setPageStep(1);
  // Unlike clicked and textEdited, valueChanged also fires when code sets the value. Whatever
  // writes to this bar has to keep the signal quiet, or ScrVarChange runs again.
  connect(scrVar_, &QScrollBar::valueChanged, this,
          [this](int value) { Handle([&] { core_->ScrVarChange(value); }); });
  chkAdd_ = new QCheckBox(ToQString(c.ChkAddCaption.Caption), frmVar_);
  PlainFont(chkAdd_);
  Place(chkAdd_, 120, 420);
  connect(chkAdd_, &QCheckBox::clicked, this,
          [this](bool checked) { Handle([&] { core_->ChkAddClick(checked); }); });

  MakeLabel(client, c.Label6.Caption, 7800, 3600);
  MakeLabel(client, c.Label13.Caption, 8400, 3960);
  MakeLabel(client, c.Label14.Caption, 8220, 4200);
  lblerrm_ = MakeLabel(client, c.lblerrm.Caption, 7800, 4680);

  // The bottom row.
  optSweep_[1] = MakeOption(client, c.OptSweepCaption[1].Caption, 240, 4920, true);
  // Option 1 stands above option 0, so the index does not give the order on the screen.
  optSweep_[0] = MakeOption(client, c.OptSweepCaption[0].Caption, 240, 5160, true);
  for (int i = 0; i < 2; ++i) {
    connect(optSweep_[size_t(i)], &QRadioButton::clicked, this,
            [this, i] { Handle([&] { core_->OptSweepClick(i); }); });
  }
  MakeLabel(client, c.Label1.Caption, 960, 5040);
  MakeLabel(client, c.Label16.Caption, 2880, 5040);
  MakeLabel(client, c.Label2.Caption, 3240, 5040);
  MakeLabel(client, c.Label9.Caption, 4320, 5040);
  MakeLabel(client, c.Label3.Caption, 5400, 4920);
  label15_ = MakeLabel(client, c.Label15.Caption, 5520, 5160);

  cmdSweep_ = new QPushButton(ToQString(c.CmdSweepCaption.Caption), client);
  cmdSweep_->setFont(view::FormFont(12, true));
  view::SetColours(cmdSweep_, kWhite, kBlack);
  cmdSweep_->setDefault(true);
  Place(cmdSweep_, 6360, 4950, 855, 495);
  connect(cmdSweep_, &QPushButton::clicked, this,
          [this] { Handle([this] { core_->CmdSweepClick(); }); });
  cmdCircuit_ = new QPushButton(ToQString(c.CmdCircuitCaption.Caption), client);
  cmdCircuit_->setFont(view::FormFont(8.25, true));
  Place(cmdCircuit_, 7440, 4950, 1455, 495);
  connect(cmdCircuit_, &QPushButton::clicked, this,
          [this] { Handle([this] { core_->CmdCircuitClick(); }); });
  // Enter is the default button's key anywhere in the window.
  for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    // Qt lets Enter press a default button only inside a QDialog, so setDefault is not enough in
    // this window. Key_Return is the main key and Key_Enter the one on the keypad, and each needs
    // its own shortcut.
    auto* enter = new QShortcut(QKeySequence(key), this);
    connect(enter, &QShortcut::activated, this, [this] {
      // Mirror keeps the button's enabled state equal to CmdSweepEnabled, so Enter is ignored
      // whenever a click would be.
      if (cmdSweep_->isEnabled()) cmdSweep_->click();
    });
  }

  for (int i = 0; i < 9; ++i) ForwardText1Edits(text1_[size_t(i)], i, core_);

  BuildTables();
  BuildMenus();
}

// Fills the three frames that Build left untitled. It needs both the frames and the core, so it
// can only run after Build has made them.
void FreqView::BuildTables() {
  // The coefficient table.
  const FrmFreq& c = *core_;
  tsFrame_->setTitle(ToQString(c.TsFrameCaption.Caption));
  auto* range = MakeLabel(tsFrame_, c.TsRangeText.Caption, 120, 330);
  PlainFont(range);
  // The font was changed after the label was made, so its size is taken again here; the position
  // of lBlRange_ is worked out from its right edge.
  range->adjustSize();
  lBlRange_ = new QLabel(tsFrame_);
  PlainFont(lBlRange_);
  // QRect::right() is left + width - 1. A label at 8 that is 100 wide gives 107, so the range
  // starts at 112 and four pixels stay free between them.
  lBlRange_->move(range->geometry().right() + 5, range->y());
  lBlRange_->setProperty("cirvoAutoSize", true);
  auto* heading = MakeLabel(tsFrame_, c.TsHeading.Caption, 120, 570);
  PlainFont(heading);
  heading->adjustSize();
  tsData_->Surface().SetFont(kTableFont, 8.25, false);
  auto* tsClose = new QPushButton("X", tsFrame_);
  PlainFont(tsClose);
  Place(tsClose, 7320, 75, 330, 225);
  // The button does not hide the frame itself. The core's handler decides, and Mirror then shows
  // or hides the frame by TsFrame.Visible; the other two close buttons work the same way.
  connect(tsClose, &QPushButton::clicked, this,
          [this] { Handle([this] { core_->CmdTsCloseClick(); }); });

  // The single-frequency table.
  frameSingF_->setTitle(ToQString(c.FrameSingFCaption.Caption));
  singFreq_ = MakeField(frameSingF_, 1320, 30, 750, 285, 0, Qt::AlignHCenter);
  PlainFont(singFreq_);
  // textEdited fires for the user's typing but not for setText, so text that Mirror copies in does
  // not come back as an edit.
  connect(singFreq_, &QLineEdit::textEdited, this, [this](const QString& text) {
    Handle([&] {
      // The text must be stored before the handler runs, because SingFreqChange takes no argument.
      // Without this line Mirror would also put the core's old text back over what was just typed.
      core_->SingFreq.Text = ToStdString(text);
      core_->SingFreqChange();
    });
  });
  PlainFont(MakeLabel(frameSingF_, c.Label12.Caption, 2160, 60));
  sfData_->Surface().SetFont(kTableFont, 8.25, false);
  auto* closeSingF = new QPushButton("X", frameSingF_);
  PlainFont(closeSingF);
  Place(closeSingF, 2730, 75, 330, 225);
  connect(closeSingF, &QPushButton::clicked, this,
          [this] { Handle([this] { core_->CmdCloseSingFClick(); }); });

  // The some-frequencies table.
  someFFrame_->setTitle(ToQString(c.SomeFFrameCaption.Caption));
  someFreq_ = MakeField(someFFrame_, 120, 315, 2430, 330, 0, Qt::AlignLeft);
  PlainFont(someFreq_);
  connect(someFreq_, &QLineEdit::textEdited, this, [this](const QString& text) {
    Handle([&] {
      core_->SomeFreq.Text = ToStdString(text);
      core_->SomeFreqChange();
    });
  });
  lblSomeFreq_ = MakeLabel(someFFrame_, c.LblSomeFreq.Caption, 2640, 390, 3690, 225);
  PlainFont(lblSomeFreq_);
  lblSomeFreq_->setCursor(Qt::PointingHandCursor);
  view::OnClick(lblSomeFreq_, [this] { Handle([this] { core_->LblSomeFreqClick(); }); });
  sffResult_->Surface().SetFont(kTableFont, 8.25, false);
  auto* closeSomeF = new QPushButton("X", someFFrame_);
  PlainFont(closeSomeF);
  Place(closeSomeF, 5880, 0, 330, 330);
  connect(closeSomeF, &QPushButton::clicked, this,
          [this] { Handle([this] { core_->CloseSomeFClick(); }); });
}

void FreqView::BuildMenus() {
  QMenu* file = menuBar()->addMenu("File");
  mnuCopyPlot_ = file->addAction("Copy plot (to clipboard)");
  mnuExportCurves_ = file->addAction("Export Curves...");
  mnuSaveLabelled_ = file->addAction("Save Labelled Picture...");
  mnuPrint_ = file->addAction("Print");
  mnuBack_ = file->addAction("Back to circuit");
  QMenu* extras = menuBar()->addMenu("Extra's");
  mnuSingleFreq_ = extras->addAction("Single Frequency Data");
  mnuSomeFreq_ = extras->addAction("Some Frequencies");
  mnuCoefficients_ = extras->addAction("T(s) coefficients");
  // All eight handlers are methods of the core without arguments, so one table of member pointers
  // serves for connecting them. An action added above needs a row here as well to reach the core.
  const std::pair<QAction*, void (FrmFreq::*)()> items[] = {
      {mnuCopyPlot_, &FrmFreq::MnuCopyPlotClick},
      {mnuExportCurves_, &FrmFreq::MnuExportCurvesClick},
      {mnuSaveLabelled_, &FrmFreq::MnuSaveLabelledClick},
      {mnuPrint_, &FrmFreq::MnuPrintClick},
      {mnuBack_, &FrmFreq::MnuBackToCircuitClick},
      {mnuSingleFreq_, &FrmFreq::MnuSingleFreqClick},
      {mnuSomeFreq_, &FrmFreq::MnuSomeFreqClick},
      {mnuCoefficients_, &FrmFreq::MnuCoefficientsClick},
  };
  ConnectMenu(items, core_);
}

// The way from a widget event to the core: note whether a field is being typed in, run the
// handler, then copy the core's state back. A core method called outside it would leave the
// widgets stale until the next Mirror.
void FreqView::Handle(const std::function<void()>& handler) {
  // The field being typed in keeps the focus through the redraw its edit starts.
  QWidget* focused = QApplication::focusWidget();
  // With no focus widget the cast gives null and isAncestorOf is not called. The ancestor test
  // leaves out fields of other windows.
  typing_ = qobject_cast<QLineEdit*>(focused) != nullptr && isAncestorOf(focused);
  handler();
  // Must run while typing_ is still set, since Mirror uses it to refuse the core's request to move
  // the focus to the sweep button.
  Mirror();
  typing_ = false;
}

bool FreqView::ShowFromMenu() {
  if (!core_->Loaded) Handle([this] { core_->Load(); });
  // Set before the window comes to the front: the activation watcher does nothing while the core
  // is not Visible, and Mirror makes the window follow this flag.
  core_->Visible = true;
  BringToFront();
  // The activation sweeps, or closes the window when the analysis failed.
  Handle([this] { core_->Activate(); });
  // Read again after the activation, which may have cleared the flag set above.
  return core_->Visible;
}

// Writes the core's flags directly instead of going through Handle, so none of the core's handlers
// runs; the Mirror at the end carries the change to the widgets.
void FreqView::CloseWindow() {
  core_->Visible = false;
  // Loaded afresh from the sweep settings at the next showing.
  core_->Loaded = false;
  // An open table would otherwise still be marked visible in the core and come back with the next
  // showing.
  core_->FrameSingF.Visible = core_->SomeFFrame.Visible = core_->TsFrame.Visible = false;
  core_->SingleFreqOpen = false;
  Mirror();
}

void FreqView::BackToCircuit() {
  Handle([this] { core_->CmdCircuitClick(); });
}

std::string FreqView::Notice() const {
  // isVisibleTo(this) tells whether the bar would show if the window did, so the answer does not
  // depend on the window itself being on the screen.
  return statusBar()->isVisibleTo(this) ? ToStdString(statusBar()->currentMessage()) : "";
}

// Copies in one direction, from the core to the widgets; the one thing written back is the focus
// request, which is cleared. It can run in the middle of a sweep, so it must not set off handlers
// of its own.
void FreqView::Mirror() {
  FrmFreq& f = *core_;
  setWindowTitle(ToQString(f.Caption));
  MirrorText1(text1_, f.Text1);
  view::SetCaption(label5_, f.Label5.Caption);
  view::SetShown(label8_, f.Label8.Visible);
  view::SetShown(label15_, f.Label15.Visible);
  view::SetCaption(lblerrm_, f.lblerrm.Caption);
  view::SetShown(lblerrm_, f.lblerrm.Visible);
  for (int i = 0; i < 6; ++i) {
    view::SetCaption(lblCh_[size_t(i)], f.LblCh[size_t(i)].Caption);
    // The trace colours are counted from 1 and the legend labels from 0: label 0 takes
    // TraceColour[1] and label 5 takes TraceColour[6].
    view::SetColours(lblCh_[size_t(i)], m_.TraceColour[size_t(i + 1)], kWhite);
  }
  for (int i = 0; i < 3; ++i) view::SetChecked(optYscale_[size_t(i)], f.OptYscale[size_t(i)]);
  for (int i = 0; i < 2; ++i) view::SetChecked(optSweep_[size_t(i)], f.OptSweep[size_t(i)]);
  view::SetShown(frmVar_, f.FrmVar.Visible);
  view::SetCaption(lblVar_, f.LblVar.Caption);
  view::SetValue(scrVar_, f.ScrVar);
  view::SetChecked(chkAdd_, f.ChkAdd.Value);
  view::SetShown(chkAdd_, f.ChkAdd.Visible);
  // Both ends share one X, so the line is upright. From 4680 to 4755 it is a tick of 75 twips,
  // five pixels at 15 twips each, while the cursor lines below run from 80 to 4700.
  view::PlaceLine(marker_, f.Marker.X, 4680, f.Marker.X, 4755, 2);
  view::SetShown(marker_, f.Marker.Visible);
  for (int k = 1; k <= 2; ++k) {
    const FrmFreq::CursorLine& line = f.Cursor[size_t(k)];
    view::PlaceLine(cursor_[size_t(k)], line.X, 80, line.X, 4700, 1);
    view::SetShown(cursor_[size_t(k)], line.Visible);
  }
  view::SetCaption(lblCursors_, f.LblCursors.Caption);
  PlaceAt(lblCursors_, f.LblCursors.Pos);
  view::SetShown(lblCursors_, f.LblCursors.Visible);
  cmdSweep_->setEnabled(f.CmdSweepEnabled);
  if (f.CmdSweepFocused) {
    // The request counts once and is cleared even when it is not followed; otherwise one refused
    // during typing would take the focus away at a later Mirror.
    f.CmdSweepFocused = false;
    if (isVisible() && !typing_) cmdSweep_->setFocus();
  }
  // The window's own status line appears only to say that the curves were computed directly.
  if (statusBar()->currentMessage() != ToQString(f.Notice))
    statusBar()->showMessage(ToQString(f.Notice));
  // The bar takes up room only while there is a notice, and Notice() relies on its being hidden
  // otherwise.
  view::SetShown(statusBar(), !f.Notice.empty());

  view::SetShown(tsFrame_, f.TsFrame.Visible);
  view::SetCaption(lBlRange_, f.lBlRange.Caption);
  view::SetShown(frameSingF_, f.FrameSingF.Visible);
  view::SetText(singFreq_, f.SingFreq.Text);
  view::SetShown(someFFrame_, f.SomeFFrame.Visible);
  view::SetText(someFreq_, f.SomeFreq.Text);

  // Comes last, so that a window shown by this call already carries the state copied above.
  FollowCoreVisible(f.Visible);
}

}  // namespace cirvo
