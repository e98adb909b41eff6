#include "main_window_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "files/startup.h"
#include "qt_host.h"
#include "qt_text.h"
#include "sweep_windows.h"

namespace cirvo {
namespace {

int Px(double twips, int twipsPerPixel) {
  return static_cast<int>(std::lround(twips / twipsPerPixel));
}

}  // namespace

MainWindowView::MainWindowView(Model& m, QtHost& host, QWidget* parent)
    : QMainWindow(parent), m_(m), host_(host), files_(m, host, *this) {
  setWindowTitle("CIRVO:   ");
  host_.SetParentWindow(this);
  auto* client = new QWidget(this);
  setCentralWidget(client);
  const int tpp = m_.TwipsPerPixel > 0 ? m_.TwipsPerPixel : 15;

  // A cyan line along the top of the client area, under the menu bar.
  line1_ = new QFrame(client);
  line1_->setFrameShape(QFrame::NoFrame);
  line1_->setAutoFillBackground(true);
  line1_->setStyleSheet("background-color: rgb(0, 255, 255);");

  circuit_ = new SurfaceWidget(client, tpp);
  circuit_->Surface().SetFont("Times New Roman", 8.25, false);
  circuit_->OnPaint = [this] {
    painted_ = true;
    MainPaint(files_);
  };

  QFont statusFont("MS Sans Serif");
  statusFont.setStyleHint(QFont::SansSerif);
  statusFont.setPointSizeF(9.75);
  text2_ = new QLineEdit(client);
  text2_->setMaxLength(26);
  text2_->setFont(statusFont);
  text2_->setEnabled(false);
  label1_ = new QLabel(client);
  label1_->setFont(statusFont);
  label1_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  label1_->setWordWrap(true);

  // The listings are shown over the canvas only when asked for.
  lstBox_ = new QListWidget(client);
  lstBox_->hide();

  BuildMenus();
  resize(Px(kDesignWidth, tpp), Px(kDesignHeight, tpp));
  LayoutMainWindow();
}

MainWindowView::~MainWindowView() = default;

void MainWindowView::BuildMenus() {
  fileMenu_ = menuBar()->addMenu("&File");
  const struct {
    const char* caption;
    const char* shortcut;
    int index;
  } fileItems[] = {{"&New", "", kFileNew},
                   {"&Open", "", kFileOpen},
                   {"&Save", "Ctrl+S", kFileSave},
                   {"Save &as", "", kFileSaveAs}};
  for (const auto& item : fileItems) {
    QAction* action = fileMenu_->addAction(item.caption);
    if (*item.shortcut) action->setShortcut(QKeySequence(item.shortcut));
    const int index = item.index;
    connect(action, &QAction::triggered, this, [this, index] { files_.MnuFileClick(index); });
  }
  fileMenu_->addSeparator();
  for (int i = 0; i < RecentFiles::kMaxEntries; ++i) {
    recentActions_[i] = fileMenu_->addAction(QString());
    recentActions_[i]->setVisible(false);
    connect(recentActions_[i], &QAction::triggered, this, [this, i] { RecentClick(files_, i); });
  }
  recentSeparator_ = fileMenu_->addSeparator();
  recentSeparator_->setVisible(false);
  QAction* quit = fileMenu_->addAction("&Quit");
  quit->setShortcut(QKeySequence("Ctrl+Q"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  circuitMenu_ = menuBar()->addMenu("&Circuit");
  sweepMenu_ = menuBar()->addMenu("&Sweep");
  BuildSweepMenu();
  helpMenu_ = menuBar()->addMenu("&Help");
}

void MainWindowView::Start() {
  m_.ProgramFolder = host_.ProgramFolder();
  MainLoad(files_);
  // A load from the command line has set the caption already; a new circuit has not.
  if (host_.CommandLine().size() <= 5) SetCaption(files_.Caption());
}

void MainWindowView::SetCaption(const std::string& caption) {
  setWindowTitle(ToQString(caption));
}

double MainWindowView::ToolbarScaleHeight() const {
  return 313.0 * (m_.TwipsPerPixel > 0 ? m_.TwipsPerPixel : 15);
}

void MainWindowView::LayoutMainWindow() {
  const int tpp = m_.TwipsPerPixel > 0 ? m_.TwipsPerPixel : 15;
  Layout(double(width()) * tpp, double(height()) * tpp);
}

void MainWindowView::Layout(double w, double h) {
  const int tpp = m_.TwipsPerPixel > 0 ? m_.TwipsPerPixel : 15;
  if (h <= 1800) return;
  QRect canvas = circuit_->geometry();
  canvas.moveTopLeft(QPoint(Px(840, tpp), Px(120, tpp)));
  if (m_.CurrentSub == 0) canvas.setHeight(Px(h - 1500, tpp));
  const int text2Top = Px(h - 1215, tpp);
  const int label1Top = Px(h - 1200, tpp);
  const int lstHeight = Px(h - 1600, tpp);
  if (w <= 1100) {
    circuit_->setGeometry(canvas);
    text2_->move(text2_->x(), text2Top);
    label1_->move(label1_->x(), label1Top);
    lstBox_->resize(lstBox_->width(), lstHeight);
    return;
  }
  const double wClamped = std::min(w, 11000.0);
  if (m_.CurrentSub == 0) canvas.setWidth(Px(wClamped - 1080, tpp));
  circuit_->setGeometry(canvas);
  line1_->setGeometry(0, 0, Px(wClamped - 300, tpp), 3);
  const int text2Width = Px(std::max(wClamped / 2, 2000.0) - 1500, tpp);
  text2_->setGeometry(Px(840, tpp), text2Top, text2Width, Px(330, tpp));
  const int labelLeft = text2_->geometry().right() + 1 + Px(120, tpp);
  label1_->setGeometry(labelLeft, label1Top, std::max(1, Px(wClamped - 300, tpp) - labelLeft),
                       Px(495, tpp));
  lstBox_->setGeometry(canvas.x(), canvas.y(), canvas.width(), lstHeight);
  RedrawCircuit();
}

void MainWindowView::RedrawCircuit() {
  if (OnRedraw) {
    OnRedraw();
  } else {
    circuit_->Surface().Cls();
  }
}

void MainWindowView::RecentFilesChanged() {
  for (int i = 0; i < RecentFiles::kMaxEntries; ++i) {
    const RecentEntry& entry = files_.Recent.Entries[i];
    recentActions_[i]->setText(ToQString(entry.Caption));
    recentActions_[i]->setVisible(entry.Visible && i <= files_.Recent.RecentCount);
  }
  recentSeparator_->setVisible(files_.Recent.SeparatorVisible && files_.Recent.RecentCount >= 0);
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutMainWindow();
}

void MainWindowView::closeEvent(QCloseEvent* event) {
  // Leaving a subcircuit or cancelling the save question keeps the window open.
  if (!MainUnload(files_)) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace cirvo
