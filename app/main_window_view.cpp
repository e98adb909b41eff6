#include "main_window_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "dialogs.h"
#include "files/window_places.h"
#include "freq_view.h"
#include "help_search_view.h"
#include "info_view.h"
#include "main_window_host.h"
#include "model/status.h"
#include "qt_host.h"
#include "qt_text.h"
#include "report_print.h"
#include "scope_view.h"
#include "spice/spice_export.h"
#include "sweep_values_view.h"
#include "sweep_windows.h"
#include "view_widgets.h"

namespace cirvo {
namespace {

// Where the symbol editor's pictures sit beside the subcircuit canvas (twips).
constexpr double kSmallLeft = 4260, kSmallTop = 240;
constexpr double kBigLeft = 6000, kBigTop = 480;
constexpr double kSideLabelLeft = 4260, kSideLabelWidth = 1680;

QFont StatusFont() {
  QFont font("MS Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(9.75);
  return font;
}

// The small picture at the window's bottom-right corner: a size grip of three diagonals.
QPixmap HoekjePicture() {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  for (int k = 0; k < 3; ++k) {
    const int d = 4 + 4 * k;
    p.setPen(QColor(128, 128, 128));
    p.drawLine(15, 15 - d, 15 - d, 15);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(15, 16 - d, 16 - d, 15);
  }
  return picture;
}

// A picture box at its place and size at once: a hidden widget gets its resize event only when
// shown, and the core draws on the picture before that.
void PlacePicture(SurfaceWidget* picture, int x, int y, int w, int h) {
  picture->setGeometry(x, y, w, h);
  if (picture->Surface().Image().width() != w || picture->Surface().Image().height() != h)
    picture->Surface().Resize(w, h);
}

void SetAction(QAction* action, const FrmMain::MenuItem& item) {
  if (!action) return;
  const QString caption = ToQString(item.Caption);
  if (action->text() != caption && !action->isSeparator()) action->setText(caption);
  action->setEnabled(item.Enabled);
  action->setVisible(item.Visible);
}

}  // namespace

MainWindowView::MainWindowView(Model& m, QtHost& host, QWidget* parent)
    : QMainWindow(parent), m_(m), host_(host) {
  if (m_.TwipsPerPixel <= 0) m_.TwipsPerPixel = 15;
  host_.SetParentWindow(this);
  coreHost_ = std::make_unique<MainWindowHost>(host_);
  coreHost_->OpenKeywordSearch = [this] { OpenKeywordSearch(); };
  coreHost_->ShownCanvasSize = [this](int& w, int& h) {
    w = std::min(w, canvasHolder_->width());
    h = std::min(h, canvasHolder_->height());
  };
  if (!symbols_.Load(host_.ProgramFolder() + "/symbols", symbolsError_)) {
    // The editor still works without pictures; Start() tells the user.
  }
  setWindowTitle("CIRVO:   ");
  const QString icon = ToQString(host_.ProgramFolder() + "/icons/cirvo.png");
  if (QFileInfo::exists(icon)) setWindowIcon(QIcon(icon));

  auto* client = new QWidget(this);
  setCentralWidget(client);
  BuildWidgets(client);
  // A circuit file dropped anywhere on the window opens it.
  setAcceptDrops(true);
  core_ = std::make_unique<FrmMain>(m_, *coreHost_, *this, symbols_, circuit_->Surface(),
                                    small_->Surface(), big_->Surface(), toolbar_->Surface());
  WireEvents();
  BuildMenus();

  timer1_ = new QTimer(this);
  timer1_->setInterval(500);
  connect(timer1_, &QTimer::timeout, this, [this] { Handle([this] { core_->Timer1Timer(); }); });

  // The toolbar whole, the text box and a status line of some length need this much.
  client->setMinimumSize(Px(kMinClientWidth), Px(kMinClientHeight));
  resize(Px(kDesignWidth), Px(kDesignHeight));
  // On a small screen (or at a large scale) the window starts no larger than the screen.
  if (QScreen* s = screen()) {
    const QSize room = s->availableGeometry().size() - QSize(16, 48);  // frame and title bar
    const QSize fitted = size().boundedTo(room).expandedTo(minimumSizeHint());
    if (fitted != size()) resize(fitted);
  }
}

MainWindowView::~MainWindowView() {
  // The sweep windows and dialogs go before the core they talk to.
  sweeps_.reset();
  info_.reset();
}

QScrollArea* MainWindowView::CircuitFrame() const {
  return circuitFrame_;
}

int MainWindowView::Px(double twips) const {
  return static_cast<int>(std::lround(twips / (m_.TwipsPerPixel > 0 ? m_.TwipsPerPixel : 15)));
}

void MainWindowView::BuildWidgets(QWidget* client) {
  const int tpp = m_.TwipsPerPixel;
  // A cyan line 3 pixels wide along the top of the client area, under the menu bar.
  line1_ = new QFrame(client);
  line1_->setFrameShape(QFrame::NoFrame);
  line1_->setAutoFillBackground(true);
  line1_->setStyleSheet("background-color: rgb(0, 255, 255);");

  toolbar_ = new SurfaceWidget(client, tpp);
  PlacePicture(toolbar_, 0, Px(105), kToolbarWidth, kToolbarHeight);
  toolbar_->setFocusPolicy(Qt::ClickFocus);
  toolbar_->installEventFilter(this);

  circuitFrame_ = new QScrollArea(client);
  circuitFrame_->setFrameShape(QFrame::NoFrame);
  circuitFrame_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  circuitFrame_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  circuitFrame_->setWidgetResizable(false);
  // The holder has the canvas's size; the picture in it may be larger (it never shrinks).
  canvasHolder_ = new QWidget;
  circuitFrame_->setWidget(canvasHolder_);
  circuit_ = new SurfaceWidget(canvasHolder_, tpp);
  circuit_->move(0, 0);
  circuit_->installEventFilter(this);
  EnsureCanvasPicture(Px(11000 - 1080), Px(5400 - 1500));

  small_ = new SurfaceWidget(client, tpp);
  PlacePicture(small_, Px(kSmallLeft), Px(kSmallTop), kSymbolPixels, kSymbolPixels);
  small_->setCursor(Qt::PointingHandCursor);
  small_->hide();
  big_ = new SurfaceWidget(client, tpp);
  PlacePicture(big_, Px(kBigLeft), Px(kBigTop), 41 * 5 + 4, 41 * 5 + 4);
  big_->hide();
  big_->installEventFilter(this);

  const QFont font = StatusFont();
  label3_ = new QLabel(client);
  label3_->setWordWrap(true);
  label3_->setGeometry(Px(kSideLabelLeft), Px(kSmallTop + 700), Px(kSideLabelWidth), Px(600));
  label3_->hide();
  label2_ = new QLabel(client);
  label2_->setFont(font);
  label2_->setGeometry(Px(kSideLabelLeft), Px(kSmallTop + 1400), Px(kSideLabelWidth), Px(330));
  lblAlpha_ = new QLabel(client);
  lblAlpha_->setFont(font);
  lblAlpha_->setGeometry(Px(kSideLabelLeft), Px(kSmallTop + 1800), Px(kSideLabelWidth), Px(330));

  text2_ = new QLineEdit(client);
  text2_->setMaxLength(26);
  text2_->setFont(font);
  text2_->setEnabled(false);
  text2_->installEventFilter(this);
  text2_->setAcceptDrops(false);  // a dropped file is for the window, not the value box
  label1_ = new QLabel(client);
  label1_->setFont(font);
  label1_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  label1_->setWordWrap(true);

  // The listings are shown over the canvas only when asked for.
  lstBox_ = new QListWidget(client);
  lstBox_->setFont(font);
  lstBox_->hide();
  lstBox_->installEventFilter(this);

  hoekje_ = new QLabel(client);
  hoekje_->setPixmap(HoekjePicture());
  hoekje_->resize(16, 16);
}

void MainWindowView::EnsureCanvasPicture(int width, int height) {
  const int w = std::max(circuit_->width(), width);
  const int h = std::max(circuit_->height(), height);
  if (w != circuit_->width() || h != circuit_->height()) PlacePicture(circuit_, 0, 0, w, h);
}

template <typename F>
void MainWindowView::Handle(F&& handler) {
  handler();
  Mirror();
}

void MainWindowView::WireEvents() {
  circuit_->OnMouseDown = [this](int b, int s, double x, double y) {
    Handle([&] { core_->CircuitMouseDown(b, s, float(x), float(y)); });
  };
  circuit_->OnMouseMove = [this](int b, int s, double x, double y) {
    // Only a drag does anything; plain moves need no mirroring.
    if (b == 0) return;
    Handle([&] { core_->CircuitMouseMove(b, s, float(x), float(y)); });
  };
  circuit_->OnMouseUp = [this](int b, int s, double x, double y) {
    Handle([&] { core_->CircuitMouseUp(b, s, float(x), float(y)); });
  };
  circuit_->OnDoubleClick = [this] { Handle([&] { core_->CircuitDblClick(); }); };
  circuit_->OnKeyDown = [this](int code, int) { Handle([&] { core_->CircuitKeyDown(code); }); };
  circuit_->OnPaint = [this] {
    // Our own drawing only shows the kept picture; the platform's requests to repaint the
    // window redraw the circuit (RepaintCanvas). The first paint may show the description.
    painted_ = true;
    core_->FormPaint();
  };

  toolbar_->OnMouseDown = [this](int b, int s, double x, double y) {
    Handle([&] { core_->ToolbarMouseDown(b, s, float(x), float(y)); });
  };
  toolbar_->OnMouseMove = [this](int b, int s, double x, double y) {
    if (b == 0) return;
    Handle([&] { core_->ToolbarMouseMove(b, s, float(x), float(y)); });
  };
  toolbar_->OnDoubleClick = [this] { Handle([&] { core_->ToolbarDblClick(); }); };

  small_->OnMouseUp = [this](int b, int, double x, double y) {
    if (b != kLeftButton || x < 0 || y < 0 || x > small_->Surface().ScaleWidth() ||
        y > small_->Surface().ScaleHeight())
      return;
    Handle([&] { core_->SmallClick(); });
  };
  big_->OnMouseDown = [this](int b, int s, double x, double y) {
    Handle([&] { core_->BigMouseDown(b, s, float(x), float(y)); });
  };
  big_->OnMouseMove = [this](int b, int s, double x, double y) {
    if (b == 0) return;
    Handle([&] { core_->BigMouseMove(b, s, float(x), float(y)); });
  };
  big_->OnMouseUp = [this](int b, int s, double x, double y) {
    Handle([&] { core_->BigMouseUp(b, s, float(x), float(y)); });
  };
  big_->OnKeyDown = [this](int code, int) { Handle([&] { core_->BigKeyDown(code); }); };

  // Only the user's own edits reach the core; mirroring the box does not.
  connect(text2_, &QLineEdit::textEdited, this, [this](const QString& text) {
    text2Typed_ = true;
    Handle([&] {
      core_->Text2.Text = ToStdString(text);
      core_->Text2Change();
    });
  });
}

void MainWindowView::BuildMenus() {
  // File
  fileMenu_ = menuBar()->addMenu("&File");
  const struct {
    const char* caption;
    const char* shortcut;
    int index;
  } fileItems[] = {{"&New", "Ctrl+N", kFileNew},
                   {"&Open", "Ctrl+O", kFileOpen},
                   {"&Save", "Ctrl+S", kFileSave},
                   {"Save &as", "Ctrl+Shift+S", kFileSaveAs}};
  for (const auto& item : fileItems) {
    QAction* action = fileMenu_->addAction(item.caption);
    if (*item.shortcut) action->setShortcut(QKeySequence(item.shortcut));
    const int index = item.index;
    connect(action, &QAction::triggered, this,
            [this, index] { Handle([&] { core_->MnuFileClick(index); }); });
    if (index == kFileOpen) {
      openExample_ = fileMenu_->addAction(ToQString(core_->MnuOpenExample.Caption));
      connect(openExample_, &QAction::triggered, this,
              [this] { Handle([&] { core_->OpenExampleClick(); }); });
    }
  }
  fileMenu_->addSeparator();
  QAction* print = fileMenu_->addAction("&Print");
  print->setShortcut(QKeySequence("Ctrl+P"));
  connect(print, &QAction::triggered, this,
          [this] { Handle([&] { PrintReportFrom(*core_, Sweeps()); }); });
  QAction* spice = fileMenu_->addAction("Export SPICE Netlist...");
  connect(spice, &QAction::triggered, this, [this] {
    Handle([&] {
      ExportSpiceNetlist(
          m_, host_, std::string("CIRVO ") + CIRVO_VERSION,
          [this](FrmSpiceExport& f) { return RunSpiceExportDialog(this, f, host_); });
    });
  });
  for (int i = 0; i < RecentFiles::kMaxEntries; ++i) {
    recentActions_[size_t(i)] = fileMenu_->addAction(QString());
    recentActions_[size_t(i)]->setVisible(false);
    connect(recentActions_[size_t(i)], &QAction::triggered, this,
            [this, i] { Handle([&] { core_->RecentEntryClick(i); }); });
  }
  recentSeparator_ = fileMenu_->addSeparator();
  recentSeparator_->setVisible(false);
  QAction* quit = fileMenu_->addAction("&Quit");
  quit->setShortcut(QKeySequence("Ctrl+Q"));
  connect(quit, &QAction::triggered, this, &QWidget::close);

  // Edit
  editMenu_ = menuBar()->addMenu("&Edit");
  static const char* const kEditShortcuts[6] = {"Ctrl+Z", "", "Ctrl+X", "Ctrl+C", "", "Ctrl+V"};
  for (int i = 0; i < 6; ++i) {
    if (core_->mnuEdit[size_t(i)].Caption == "-") {
      editActions_[size_t(i)] = editMenu_->addSeparator();
      continue;
    }
    QAction* action = editMenu_->addAction(ToQString(core_->mnuEdit[size_t(i)].Caption));
    if (*kEditShortcuts[i]) action->setShortcut(QKeySequence(kEditShortcuts[i]));
    connect(action, &QAction::triggered, this,
            [this, i] { Handle([&] { core_->MnuEditClick(i); }); });
    editActions_[size_t(i)] = action;
  }

  // View: the zoom of the canvas and of the symbol editor.
  viewMenu_ = menuBar()->addMenu("&View");
  const struct {
    FrmMain::MenuItem* item;
    ZoomCommand command;
    QList<QKeySequence> keys;
  } viewItems[] = {
      {&core_->MnuZoomIn, ZoomCommand::In, {QKeySequence("Ctrl+="), QKeySequence("Ctrl++")}},
      {&core_->MnuZoomOut, ZoomCommand::Out, {QKeySequence("Ctrl+-")}},
      {&core_->MnuActualSize, ZoomCommand::ActualSize, {QKeySequence("Ctrl+0")}},
      {&core_->MnuFit, ZoomCommand::Fit, {}},
  };
  for (size_t i = 0; i < 4; ++i) {
    QAction* action = viewMenu_->addAction(ToQString(viewItems[i].item->Caption));
    action->setShortcuts(viewItems[i].keys);
    const ZoomCommand command = viewItems[i].command;
    connect(action, &QAction::triggered, this,
            [this, command] { Handle([&] { core_->ZoomClick(command); }); });
    viewActions_[i] = action;
  }

  // Circuit
  circuitMenu_ = menuBar()->addMenu("&Circuit");
  for (int i = 0; i < 11; ++i) {
    const std::string& caption = core_->mnuCircuit[size_t(i)].Caption;
    if (caption == "-") {
      circuitActions_[size_t(i)] = circuitMenu_->addSeparator();
      continue;
    }
    if (i == 0) {
      newSubMenu_ = circuitMenu_->addMenu(ToQString(caption));
      circuitActions_[0] = newSubMenu_->menuAction();
      for (int j = 0; j < 3; ++j) {
        QAction* size = newSubMenu_->addAction(ToQString(core_->NewSubSize[size_t(j)].Caption));
        connect(size, &QAction::triggered, this,
                [this, j] { Handle([&] { core_->NewSubSizeClick(j); }); });
        newSubActions_[size_t(j)] = size;
      }
      continue;
    }
    QAction* action = circuitMenu_->addAction(ToQString(caption));
    if (i == 2) action->setShortcut(QKeySequence("Ctrl+D"));
    connect(action, &QAction::triggered, this,
            [this, i] { Handle([&] { core_->MnuCircuitClick(i); }); });
    circuitActions_[size_t(i)] = action;
  }

  // Sweep
  sweepMenu_ = menuBar()->addMenu("&Sweep");
  sweepActions_[0] = sweepMenu_->addAction(ToQString(core_->ItemFrequency.Caption));
  sweepActions_[1] = sweepMenu_->addAction(ToQString(core_->ItemScoopje.Caption));
  sweepActions_[2] = sweepMenu_->addAction(ToQString(core_->ItemResume.Caption));
  // The two sweeps, as the keys users know for "run": F5 the time sweep, F6 the frequency sweep.
  sweepActions_[1]->setShortcut(QKeySequence(Qt::Key_F5));
  sweepActions_[0]->setShortcut(QKeySequence(Qt::Key_F6));
  connect(sweepActions_[0], &QAction::triggered, this,
          [this] { Handle([&] { core_->ItemFrequencyClick(); }); });
  connect(sweepActions_[1], &QAction::triggered, this,
          [this] { Handle([&] { core_->ItemScoopjeClick(); }); });
  connect(sweepActions_[2], &QAction::triggered, this,
          [this] { Handle([&] { core_->ItemResumeClick(); }); });
  sweepMenu_->addSeparator();
  sweepValuesAction_ = sweepMenu_->addAction(ToQString(core_->ItemSweepValues.Caption));
  connect(sweepValuesAction_, &QAction::triggered, this,
          [this] { Handle([&] { core_->ItemSweepValuesClick(); }); });

  // Help
  helpMenu_ = menuBar()->addMenu("&Help");
  gettingStarted_ = helpMenu_->addAction(ToQString(core_->MnuGettingStarted.Caption));
  connect(gettingStarted_, &QAction::triggered, this,
          [this] { Handle([&] { core_->GettingStartedClick(); }); });
  for (int i = 0; i < 5; ++i) {
    if (core_->mnuhelp[size_t(i)].Caption == "-") {
      helpActions_[size_t(i)] = helpMenu_->addSeparator();
      continue;
    }
    QAction* action = helpMenu_->addAction(ToQString(core_->mnuhelp[size_t(i)].Caption));
    connect(action, &QAction::triggered, this, [this, i] {
      Handle([&] {
        // Both ask for the contents; the keyword list comes in front for "Search".
        coreHost_->KeywordSearch = i == 1;
        core_->MnuHelpClick(i);
        coreHost_->KeywordSearch = false;
      });
    });
    helpActions_[size_t(i)] = action;
  }

  // The pop-up menu of the canvas.
  popupMenu_ = new QMenu(this);
  for (int i = 1; i <= 7; ++i) {
    if (core_->mnuPop[size_t(i)].Caption == "-") {
      popActions_[size_t(i)] = popupMenu_->addSeparator();
      continue;
    }
    popActions_[size_t(i)] = popupMenu_->addAction(ToQString(core_->mnuPop[size_t(i)].Caption));
    popActions_[size_t(i)]->setData(i);
  }
}

void MainWindowView::Start() {
  m_.ProgramFolder = host_.ProgramFolder();
  // Back where it was last time, wholly on a screen (a screen may have gone since).
  if (std::optional<WindowPlace> last = RememberedPlace(host_, kMainWindowKey)) {
    // The place is the frame's corner and the inner size; the frame is allowed for as the
    // window manager's usual title bar and borders.
    const QSize frame(16, 48);
    WindowPlace outer = *last;
    outer.Width += frame.width();
    outer.Height += frame.height();
    outer = WhollyOnScreen(outer, view::ScreenPlaces());
    resize(QSize(outer.Width, outer.Height) - frame);
    move(outer.Left, outer.Top);
  }
  if (!symbolsError_.empty()) {
    host_.MessageBox(symbolsError_, "Error", MsgButtons::Ok, MsgIcon::Exclamation);
  }
  core_->WindowWidth = double(width()) * m_.TwipsPerPixel;
  core_->WindowHeight = double(height()) * m_.TwipsPerPixel;
  core_->FormLoad();
  // A window larger than the drawing (kept from the last run) shows it larger.
  core_->FitOnOpen();
  // The symbol editor's scale is known now.
  PlacePicture(big_, big_->x(), big_->y(), Px(core_->BigSize), Px(core_->BigSize));
  core_->FormActivate();
  Mirror();
  timer1_->start();
}

void MainWindowView::Mirror() {
  FrmMain& w = *core_;
  setWindowTitle(ToQString(w.WindowTitle()));

  // The canvas: the part shown follows the core's size; the picture is never smaller.
  const int cw = Px(w.ShownCircuitWidth()), ch = Px(w.ShownCircuitHeight());
  // The whole canvas at its zoom; at 100 % the part shown.
  const int canvasW = std::max(cw, Px(w.CircuitWidth * w.Zoom.Factor));
  const int canvasH = std::max(ch, Px(w.CircuitHeight * w.Zoom.Factor));
  if (canvasW > circuit_->width() || canvasH > circuit_->height()) {
    // Rare (a subcircuit in a very low window): the redraw that follows must not disturb the
    // status line and text box the handler left.
    EnsureCanvasPicture(canvasW, canvasH);
    RedrawKeepingControls([&] { w.RefreshCircuit(); });
  }
  // Zoomed larger than the window's room, the canvas scrolls; at 100 % it never does. Each bar
  // is on exactly when needed (one bar takes room from the other direction), so a canvas that
  // just fits shows none.
  bool across = false, down = false;
  if (w.Zoom.Factor != 1) {
    const int bar = circuitFrame_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    across = canvasW > cw;
    down = canvasH > ch;
    if (across && !down) down = canvasH > ch - bar;
    if (down && !across) across = canvasW > cw - bar;
  }
  const auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
  if (circuitFrame_->horizontalScrollBarPolicy() != policy(across))
    circuitFrame_->setHorizontalScrollBarPolicy(policy(across));
  if (circuitFrame_->verticalScrollBarPolicy() != policy(down))
    circuitFrame_->setVerticalScrollBarPolicy(policy(down));
  if (!across) circuitFrame_->horizontalScrollBar()->setValue(0);
  if (!down) circuitFrame_->verticalScrollBar()->setValue(0);
  const QSize canvas = w.Zoom.Factor == 1 ? QSize(std::max(1, cw), std::max(1, ch))
                                          : QSize(std::max(1, canvasW), std::max(1, canvasH));
  if (canvasHolder_->size() != canvas) canvasHolder_->resize(canvas);
  circuitFrame_->setGeometry(Px(w.CircuitLeft), Px(w.CircuitTop), std::max(1, cw), std::max(1, ch));
  circuit_->setCursor(w.MousePointer == MousePointerShape::Crosshair ? Qt::CrossCursor
                                                                     : Qt::ArrowCursor);
  big_->setCursor(w.MousePointer == MousePointerShape::Crosshair ? Qt::CrossCursor
                                                                 : Qt::ArrowCursor);

  toolbar_->move(Px(w.ToolbarLeft), Px(w.ToolbarTop));
  line1_->setGeometry(0, 0, std::max(1, Px(w.Line1X2)), 3);

  // Text box and status line.
  // Setting the length again would clear the box's own undo.
  if (text2_->maxLength() != w.Text2.MaxLength) text2_->setMaxLength(w.Text2.MaxLength);
  const QString text = ToQString(w.Text2.Text);
  if (text2_->text() != text) text2_->setText(text);
  text2_->setEnabled(w.Text2.Enabled);
  const QString placeholder = ToQString(w.Text2.Placeholder), tip = ToQString(w.Text2.ToolTip);
  if (text2_->placeholderText() != placeholder) text2_->setPlaceholderText(placeholder);
  if (text2_->toolTip() != tip) text2_->setToolTip(tip);
  text2_->setVisible(w.Text2.Visible);
  text2_->setGeometry(Px(840), Px(w.Text2.Pos.Top), std::max(1, Px(w.Text2.Pos.Width)), Px(330));
  if (w.Text2.FocusRequested) {
    w.Text2.FocusRequested = false;
    if (text2_->isEnabled()) text2_->setFocus(Qt::OtherFocusReason);
  }
  label1_->setText(ToQString(w.Label1.Caption));
  label1_->setVisible(w.Label1.Visible);
  const int labelLeft = text2_->geometry().right() + 1 + Px(120);
  label1_->setGeometry(labelLeft, Px(w.Label1.Pos.Top),
                       std::max(1, std::max(Px(w.Line1X2), labelLeft + 1) - labelLeft), Px(495));

  // The symbol editor, beside the subcircuit however large that is drawn.
  const int shift = Px(w.SideShift());
  small_->move(Px(kSmallLeft) + shift, Px(kSmallTop));
  label3_->move(Px(kSideLabelLeft) + shift, label3_->y());
  label2_->move(Px(kSideLabelLeft) + shift, label2_->y());
  lblAlpha_->move(Px(kSideLabelLeft) + shift, lblAlpha_->y());
  small_->setVisible(w.SmallVisible);
  big_->setVisible(w.BigVisible);
  const int bigPixels = Px(w.BigSize * w.Zoom.Factor);
  if (big_->width() != bigPixels || big_->x() != Px(kBigLeft) + shift)
    PlacePicture(big_, Px(kBigLeft) + shift, Px(kBigTop), bigPixels, bigPixels);
  label2_->setText(ToQString(w.Label2.Caption));
  label2_->setVisible(w.Label2.Visible && !w.Label2.Caption.empty());
  lblAlpha_->setText(ToQString(w.LblAlpha.Caption));
  lblAlpha_->setVisible(w.LblAlpha.Visible && !w.LblAlpha.Caption.empty());
  label3_->setText(ToQString(w.Label3.Caption));
  label3_->setVisible(w.Label3.Visible);

  // The listing over the canvas.
  if (w.LstBox.Visible) {
    if (shownListing_ != w.LstBox.Lines) {
      shownListing_ = w.LstBox.Lines;
      lstBox_->clear();
      for (const std::string& line : shownListing_) lstBox_->addItem(ToQString(line));
    }
    lstBox_->setGeometry(circuitFrame_->x(), circuitFrame_->y(), circuitFrame_->width(),
                         std::max(1, Px(w.LstBox.Height)));
    lstBox_->raise();
  }
  lstBox_->setVisible(w.LstBox.Visible);

  hoekje_->move(Px(w.HoekjeLeft), Px(w.HoekjeTop));

  // Menus.
  for (int i = 0; i < 6; ++i) SetAction(editActions_[size_t(i)], w.mnuEdit[size_t(i)]);
  for (int i = 0; i < 11; ++i) SetAction(circuitActions_[size_t(i)], w.mnuCircuit[size_t(i)]);
  for (int j = 0; j < 3; ++j) SetAction(newSubActions_[size_t(j)], w.NewSubSize[size_t(j)]);
  SetAction(sweepActions_[0], w.ItemFrequency);
  SetAction(sweepActions_[1], w.ItemScoopje);
  SetAction(sweepActions_[2], w.ItemResume);
  SetAction(sweepValuesAction_, w.ItemSweepValues);
  // F5 and F6 are no way round a Sweep menu that is off.
  for (QAction* sweep : sweepActions_)
    if (!w.MnuSweepTitle.Enabled || !w.MnuSweepTitle.Visible) sweep->setEnabled(false);
  sweepMenu_->menuAction()->setEnabled(w.MnuSweepTitle.Enabled);
  sweepMenu_->menuAction()->setVisible(w.MnuSweepTitle.Visible);
  for (int i = 0; i < 5; ++i) SetAction(helpActions_[size_t(i)], w.mnuhelp[size_t(i)]);
  SetAction(gettingStarted_, w.MnuGettingStarted);
  SetAction(viewActions_[0], w.MnuZoomIn);
  SetAction(viewActions_[1], w.MnuZoomOut);
  SetAction(viewActions_[2], w.MnuActualSize);
  SetAction(viewActions_[3], w.MnuFit);
  SetAction(openExample_, w.MnuOpenExample);
  for (int i = 1; i <= 7; ++i) SetAction(popActions_[size_t(i)], w.mnuPop[size_t(i)]);
}

void MainWindowView::RedrawKeepingControls(const std::function<void()>& redraw) {
  FrmMain& w = *core_;
  const auto label = w.Label1;
  const auto text = w.Text2;
  const int16_t tool = w.CurrentTool;
  const bool suppress = w.SuppressNext;
  redraw();
  w.Label1 = label;
  w.Text2 = text;
  w.SuppressNext = suppress;
  if (tool != w.CurrentTool) {
    w.Invert(w.CurrentTool);
    w.CurrentTool = tool;
    w.Invert(tool);
  }
}

void MainWindowView::RepaintCanvas() {
  if (repaintPending_ || !core_) return;
  repaintPending_ = true;
  QTimer::singleShot(0, this, [this] {
    repaintPending_ = false;
    // Not while the mouse is editing: the drag keeps its own incremental drawing.
    if (!isVisible() || core_->CanvasMouseDown) return;
    RedrawKeepingControls([this] { core_->CircuitPaint(); });
    Mirror();
  });
}

// --- window events ---

void MainWindowView::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (QWindow* handle = windowHandle(); handle && !exposeWatched_) {
    exposeWatched_ = true;
    handle->installEventFilter(this);
  }
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!core_) return;
  const double tpp = m_.TwipsPerPixel;
  const double w = double(width()) * tpp, h = double(height()) * tpp;
  // The picture must be large enough before the core draws on it; zoomed, the canvas may take
  // the window's whole width.
  const double zoom = core_->Zoom.Factor;
  if (zoom == 1) {
    EnsureCanvasPicture(Px(std::min(w, 11000.0) - 1080), Px(h - 1500));
  } else {
    EnsureCanvasPicture(Px(9920 * zoom), Px(h - 1500));
  }
  Handle([&] { core_->FormResize(w, h); });
}

void MainWindowView::closeEvent(QCloseEvent* event) {
  // Leaving a subcircuit or cancelling the save question keeps the window open.
  bool ends = false;
  Handle([&] { ends = core_->FormQueryUnload(); });
  if (!ends) {
    event->ignore();
    return;
  }
  timer1_->stop();
  RememberPlace(host_, kMainWindowKey, {x(), y(), width(), height()});
  if (search_) search_->close();
  if (QTextBrowser* help = host_.HelpWindow()) help->close();
  if (info_) info_->hide();
  event->accept();
}

QString MainWindowView::DroppedCircuit(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  if (!path.endsWith(".ckt", Qt::CaseInsensitive) || !QFileInfo(path).isFile()) return {};
  return path;
}

void MainWindowView::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedCircuit(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindowView::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedCircuit(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindowView::dropEvent(QDropEvent* event) {
  const QString path = DroppedCircuit(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // The save question is a dialog of its own: asked after the drop has ended, so that the
  // program the file came from is not held up meanwhile.
  QTimer::singleShot(0, this,
                     [this, path] { Handle([&] { core_->Files.OpenPath(ToStdString(path)); }); });
}

void MainWindowView::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !core_) return;
  if (isActiveWindow()) {
    Handle([&] { core_->FormActivate(); });
    // A dialog or message box of the program has been over the canvas.
    if (coveredByDialog_) {
      coveredByDialog_ = false;
      RepaintCanvas();
    }
    return;
  }
  coveredByDialog_ = qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr;
  // The window is left for another of the program's windows (a sweep window, a dialog): the
  // arrow tool and, when the circuit changed, the analysis. Not for another program, a message
  // box or the help viewer, which are not windows of the editor.
  QWidget* now = QApplication::activeWindow();
  if (leavingForSweep_ || !now || now == this || qobject_cast<QMessageBox*>(now) ||
      now == host_.HelpWindow() || now == search_.data())
    return;
  // A pass that is running keeps the circuit it started with: the analysis would change the
  // tables under it.
  if (sweeps_ && sweeps_->Scope().Core().S.SweepPhase == kSweepRunning) {
    Handle([&] { core_->SetArrow(); });
    return;
  }
  Handle([&] { core_->FormDeactivate(); });
}

bool MainWindowView::IsEditShortcut(const QKeyEvent* key) const {
  const QKeySequence pressed(key->keyCombination());
  for (QAction* action : editActions_) {
    if (action && !action->isSeparator() && !action->shortcut().isEmpty() &&
        action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
      return true;
  }
  return false;
}

bool MainWindowView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == toolbar_ && event->type() == QEvent::ToolTip && core_) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int tool = core_->ToolAt(float(help->pos().y() * m_.TwipsPerPixel));
    if (tool < 0) {
      QToolTip::hideText();
    } else {
      // The tip belongs to one button: moving onto the next one shows that button's.
      const QRect button(0, tool * 24, toolbar_->width(), 24);
      QToolTip::showText(help->globalPos(), ToQString(FrmMain::ToolTip(tool)), toolbar_, button);
    }
    return true;
  }
  if ((watched == circuit_ || watched == big_) && event->type() == QEvent::Wheel &&
      ZoomByWheel(event))
    return true;
  if (watched == toolbar_ && event->type() == QEvent::FocusIn && core_) {
    Handle([&] { core_->ToolbarGotFocus(); });
  }
  if (watched == text2_ && event->type() == QEvent::FocusIn) text2Typed_ = false;
  // The platform asks for the window's contents again (uncovered, restored, shown): the
  // canvas's paint event, which redraws the circuit.
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
    RepaintCanvas();
  // The text box and the listing would take Ctrl+Z/X/C/V for themselves. The Edit menu acts on
  // the circuit unless the user is working on the box's text: it has a selection, or the user
  // has typed into it since it got the focus.
  if ((watched == text2_ || watched == lstBox_) && event->type() == QEvent::ShortcutOverride &&
      IsEditShortcut(static_cast<QKeyEvent*>(event))) {
    const bool editingText = watched == text2_ && (text2_->hasSelectedText() || text2Typed_);
    if (!editingText) {
      event->ignore();  // not claimed by the widget: the menu's shortcut runs
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- what the core asks of the rest of the program ---

void MainWindowView::LeaveForSweep() {
  // "Sweep stopped" is shown once and then cleared by the status timer; a sweep window chosen
  // before that tick would see the code and hide itself again, so the tick is taken now.
  if (m_.StatusCode == kStatusSweepStopped) core_->Timer1Timer();
  // Showing a sweep window deactivates this one: the arrow tool and, when the circuit changed,
  // the analysis. It runs here, before the window shows, so its activation sees the result.
  core_->FormDeactivate();
  Mirror();
}

void MainWindowView::ShowScope() {
  LeaveForSweep();
  leavingForSweep_ = true;
  Sweeps().ShowTime();
  leavingForSweep_ = false;
}

void MainWindowView::ShowFreq() {
  LeaveForSweep();
  leavingForSweep_ = true;
  Sweeps().ShowFrequency();
  leavingForSweep_ = false;
}

void MainWindowView::ResetVarScrollBars() {
  Sweeps().Scope().ScrVar()->setValue(0);
  Sweeps().Freq().ScrVar()->setValue(0);
}

void MainWindowView::ShowSweepValues() {
  if (sweepValues_ && sweepValues_->isVisible()) {
    sweepValues_->raise();
    sweepValues_->activateWindow();
    return;
  }
  // The family is drawn over the window's own sweep of the circuit as it stands.
  auto showFamily = [this](FrmSweepValues& dialog) {
    if (dialog.ResultIsFreq()) {
      Handle([&] { core_->ItemFrequencyClick(); });
      FreqView& freq = Sweeps().Freq();
      if (!freq.isVisible()) return;
      dialog.DrawCurveFamily(freq.Core(), freq.Core().PlotArea);
      freq.PlotArea()->update();
    } else {
      Handle([&] { core_->ItemScoopjeClick(); });
      ScopeView& scope = Sweeps().Scope();
      if (!scope.isVisible()) return;
      dialog.DrawTraceFamily(scope.Core().PlotArea);
      scope.PlotArea()->update();
    }
  };
  sweepValues_ = std::make_unique<SweepValuesView>(m_, host_, showFamily, this);
  sweepValues_->show();
}

void MainWindowView::ShowGeneratorDialog() {
  RunGeneratorDialog(this, m_, [this] { ResetVarScrollBars(); });
}

void MainWindowView::ShowWaveEditor() {
  RunWaveEditor(this, m_, host_);
}

void MainWindowView::ShowSwitchTimers() {
  RunSwitchTimerDialog(this, m_, Sweeps().Scope().Core().S.TimeStep);
}

void MainWindowView::ShowLibrary() {
  RunLibraryDialog(this, m_, host_, [this](int k) { core_->RefreshInstancePicture(k); });
  // The library drew its symbols on `small`; the editor's own use of it starts afresh.
  core_->SmallVisible = m_.CurrentSub != 0;
}

void MainWindowView::ShowPreferences() {
  RunPrefsDialog(this, m_, host_);
}

WindowShowResult MainWindowView::ShowCalculator() {
  RunCalculator(this);
  return {};
}

WindowShowResult MainWindowView::ShowAbout(bool modal) {
  if (!info_) info_ = std::make_unique<InfoView>(m_, this);
  if (modal) {
    if (info_->isVisible() && info_->isModal()) {
      WindowShowResult shown;
      shown.Result = WindowShowResult::Outcome::AlreadyShown;
      return shown;
    }
    info_->ShowModal();
  } else {
    info_->ShowModeless();
  }
  return {};
}

void MainWindowView::OfferGettingStarted() {
  Handle([&] { core_->OfferGettingStarted(); });
}

void MainWindowView::ShowCircuitInfo() {
  ShowAbout(false);
}

void MainWindowView::ShowPopupMenu(double x, double y) {
  Mirror();
  const QPoint at = circuit_->mapToGlobal(QPoint(Px(x), Px(y)));
  QAction* chosen = popupMenu_->exec(at);
  if (chosen && chosen->data().isValid()) core_->MnuPopClick(chosen->data().toInt());
}

void MainWindowView::RecentFilesChanged() {
  const RecentFiles& recent = core_->Files.Recent;
  for (int i = 0; i < RecentFiles::kMaxEntries; ++i) {
    const RecentEntry& entry = recent.Entries[size_t(i)];
    recentActions_[size_t(i)]->setText(ToQString(entry.Caption));
    recentActions_[size_t(i)]->setVisible(entry.Visible && i <= recent.RecentCount);
  }
  recentSeparator_->setVisible(recent.SeparatorVisible && recent.RecentCount >= 0);
}

std::vector<double> MainWindowView::SimVector() {
  const auto& s = Sweeps().Scope().Core().S.SimVector;
  return std::vector<double>(s.begin(), s.end());
}

void MainWindowView::SetCanvasZoom(double factor) {
  circuit_->Surface().SetZoom(factor);
  big_->Surface().SetZoom(factor);
  const FrmMain& w = *core_;
  if (m_.CurrentSub == 0) {
    // All 16 columns, and as high as the window or the drawing (the core's canvas at the zoom).
    EnsureCanvasPicture(Px(9920 * factor),
                        Px(std::max(w.WindowHeight - 1500, (DrawingBottom(m_, 0) + 600) * factor)));
  } else {
    EnsureCanvasPicture(Px(w.CircuitWidth * factor), Px(w.CircuitHeight * factor));
  }
  const int bigPixels = Px(w.BigSize * factor);
  PlacePicture(big_, big_->x(), big_->y(), bigPixels, bigPixels);
}

bool MainWindowView::ZoomByWheel(QEvent* event) {
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
  const int delta = wheel->angleDelta().y();
  if (delta == 0) return false;
  Handle([&] { core_->ZoomClick(delta > 0 ? ZoomCommand::In : ZoomCommand::Out); });
  return true;
}

double MainWindowView::ToolbarScaleHeight() const {
  return double(kToolbarHeight) * (m_.TwipsPerPixel > 0 ? m_.TwipsPerPixel : 15);
}

void MainWindowView::OpenKeywordSearch() {
  QTextBrowser* help = host_.HelpWindow();
  if (!help || help->searchPaths().isEmpty()) return;
  const QString folder = help->searchPaths().first();
  if (!search_) {
    search_ = new HelpSearchView(help);
    search_->setWindowFlag(Qt::Window);
    search_->OnDisplay = [this, folder](const QString& target) {
      QTextBrowser* viewer = host_.HelpWindow();
      if (!viewer) return;
      const int hash = target.indexOf('#');
      QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(hash < 0 ? target : target.left(hash)));
      if (hash >= 0) url.setFragment(target.mid(hash + 1));
      viewer->setSource(url);
      viewer->show();
      viewer->raise();
    };
  }
  search_->LoadKeywords(folder);
  search_->Key()->clear();
  search_->show();
  search_->raise();
  search_->activateWindow();
}

}  // namespace cirvo
