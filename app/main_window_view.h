// The main window ("CIRVO:   <title>") on the screen: the schematic editor's controls as Qt
// widgets at their twip positions (15 twips to the pixel), every event forwarded to the core
// (FrmMain) and the core's controls copied back into the widgets afterwards (Mirror). The
// windows the core opens (sweep windows, dialogs, help) are reached through FrmMainView.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/frm_main.h"
#include "editor/symbols.h"
#include "files/file_menu.h"
#include "files/recent_files.h"
#include "help_search_view.h"
#include "model/model.h"
#include "surface_widget.h"

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimer;

namespace cirvo {

class InfoView;
class MainWindowHost;
class QtHost;
class SweepWindows;
class SweepValuesView;

class MainWindowView : public QMainWindow, public FrmMainView {
  Q_OBJECT
 public:
  // Outer size of the window at the normal screen scale, twips.
  static constexpr int kDesignWidth = 9360;
  static constexpr int kDesignHeight = 5400;
  // The smallest client area: the toolbar (at 105 twips, 313 pixels high) whole, and room for
  // the text box and the status line.
  static constexpr int kMinClientWidth = 6300;
  static constexpr int kMinClientHeight = 4950;

  MainWindowView(Model& m, QtHost& host, QWidget* parent = nullptr);
  ~MainWindowView() override;

  // The start-up sequence: preferences, recent files, file type, defaults, a new circuit and
  // the circuit named on the command line.
  void Start();

  FrmMain& Core() { return *core_; }
  FileMenu& Files() { return core_->Files; }
  RecentFiles& Recent() { return core_->Files.Recent; }
  const SymbolSet& Symbols() const { return symbols_; }

  // The canvas `Circuit`: the part shown is CircuitFrame(); the picture inside it is kept at
  // least as large, so that growing the window never loses drawing.
  SurfaceWidget* Circuit() const { return circuit_; }
  QScrollArea* CircuitFrame() const;
  SurfaceWidget* Toolbar() const { return toolbar_; }
  SurfaceWidget* Small() const { return small_; }
  SurfaceWidget* Big() const { return big_; }
  QLabel* Label1() const { return label1_; }
  QLabel* Label2() const { return label2_; }
  QLabel* LblAlpha() const { return lblAlpha_; }
  QLabel* Label3() const { return label3_; }
  QLineEdit* Text2() const { return text2_; }
  QListWidget* LstBox() const { return lstBox_; }
  QLabel* Hoekje() const { return hoekje_; }
  QFrame* Line1() const { return line1_; }
  QTimer* Timer1() const { return timer1_; }
  QMenu* MnuFile() const { return fileMenu_; }
  QMenu* MnuEdit() const { return editMenu_; }
  QMenu* MnuView() const { return viewMenu_; }
  // View: 0 "Zoom In", 1 "Zoom Out", 2 "Actual Size", 3 "Fit".
  QAction* ViewItem(int i) const { return viewActions_[size_t(i)]; }
  QMenu* MnuCircuit() const { return circuitMenu_; }
  QMenu* MnuSweep() const { return sweepMenu_; }
  QMenu* MnuHelp() const { return helpMenu_; }
  QMenu* MnuPopup() const { return popupMenu_; }
  QAction* EditItem(int i) const { return editActions_[size_t(i)]; }
  QAction* CircuitItem(int i) const { return circuitActions_[size_t(i)]; }
  QAction* NewSubItem(int j) const { return newSubActions_[size_t(j)]; }
  QAction* HelpItem(int i) const { return helpActions_[size_t(i)]; }
  QAction* PopItem(int i) const { return popActions_[size_t(i)]; }
  QAction* GettingStartedItem() const { return gettingStarted_; }
  QAction* OpenExampleItem() const { return openExample_; }
  // Once, after the window shows on the very first start: the offer of the Getting Started
  // page. The program calls it; tests and scripts that build the window do not.
  void OfferGettingStarted();
  HelpSearchView* KeywordSearch() const { return search_.data(); }
  bool HasBeenPainted() const { return painted_; }

  // Copies the core's controls into the widgets.
  void Mirror();

  // --- FrmMainView ---
  void ShowScope() override;
  void ShowFreq() override;
  void CloseSweepWindows() override;
  void ShowGeneratorDialog() override;
  void ShowWaveEditor() override;
  void ShowSwitchTimers() override;
  void ShowLibrary() override;
  void ShowPreferences() override;
  WindowShowResult ShowCalculator() override;
  WindowShowResult ShowAbout(bool modal) override;
  void ShowCircuitInfo() override;
  void ShowSweepValues() override;
  void ShowPopupMenu(double x, double y) override;
  void RecentFilesChanged() override;
  std::vector<double> SimVector() override;
  double ToolbarScaleHeight() const override;
  void SetCanvasZoom(double factor) override;

  // --- sweep windows (main_window_sweep.cpp) ---
  enum SweepItem { kSweepFrequency, kSweepTime, kSweepResume };
  void SweepMenuClick(int item);
  SweepWindows& Sweeps();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 public:
  // The .ckt file a drag carries (one local file); empty when it carries anything else.
  static QString DroppedCircuit(const QMimeData* data);

 protected:
 private:
  void BuildWidgets(QWidget* client);
  void WireEvents();
  void BuildMenus();
  // Ctrl+wheel over the canvas or the symbol editor: zoom in or out.
  bool ZoomByWheel(QEvent* event);
  // Runs a core handler, then mirrors.
  template <typename F>
  void Handle(F&& handler);
  // The canvas picture holds at least this many pixels.
  void EnsureCanvasPicture(int width, int height);
  // Before a sweep window shows: the main window's deactivation (the analysis).
  void LeaveForSweep();
  void ResetVarScrollBars();
  void OpenKeywordSearch();
  int Px(double twips) const;
  // Runs a redraw of the canvas and puts back the status line, text box and tool it clears.
  void RedrawKeepingControls(const std::function<void()>& redraw);
  // The canvas's paint event (soon, once): the circuit is drawn again.
  void RepaintCanvas();
  // Ctrl+Z, Ctrl+X, Ctrl+C or Ctrl+V as the Edit menu has them.
  bool IsEditShortcut(const QKeyEvent* key) const;

  Model& m_;
  QtHost& host_;
  std::unique_ptr<MainWindowHost> coreHost_;
  SymbolSet symbols_;
  std::string symbolsError_;
  std::unique_ptr<FrmMain> core_;

  QScrollArea* circuitFrame_ = nullptr;
  QWidget* canvasHolder_ = nullptr;
  SurfaceWidget* circuit_ = nullptr;
  SurfaceWidget* toolbar_ = nullptr;
  SurfaceWidget* small_ = nullptr;
  SurfaceWidget* big_ = nullptr;
  QFrame* line1_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* lblAlpha_ = nullptr;
  QLabel* label3_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QListWidget* lstBox_ = nullptr;
  QLabel* hoekje_ = nullptr;
  QTimer* timer1_ = nullptr;

  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  std::array<QAction*, 4> viewActions_{};
  QMenu* circuitMenu_ = nullptr;
  QMenu* newSubMenu_ = nullptr;
  QMenu* sweepMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QMenu* popupMenu_ = nullptr;
  std::array<QAction*, RecentFiles::kMaxEntries> recentActions_{};
  QAction* recentSeparator_ = nullptr;
  std::array<QAction*, 6> editActions_{};
  std::array<QAction*, 11> circuitActions_{};
  std::array<QAction*, 3> newSubActions_{};
  std::array<QAction*, 3> sweepActions_{};  // "Frequency", "Time", "Resume Analysis"
  QAction* sweepValuesAction_ = nullptr;    // "Sweep Values..."
  std::array<QAction*, 5> helpActions_{};
  std::array<QAction*, 8> popActions_{};  // 1..7
  QAction* gettingStarted_ = nullptr;     // Help "Getting Started"
  QAction* openExample_ = nullptr;        // File "Open Example..."

  std::unique_ptr<SweepWindows> sweeps_;
  std::unique_ptr<SweepValuesView> sweepValues_;  // "Sweep Values...", modeless
  std::unique_ptr<InfoView> info_;
  QPointer<HelpSearchView> search_;  // owned by the help viewer
  std::vector<std::string> shownListing_;
  bool painted_ = false;
  bool leavingForSweep_ = false;
  bool text2Typed_ = false;
  bool repaintPending_ = false;
  bool exposeWatched_ = false;
  bool coveredByDialog_ =
      false;  // a dialog or message box was active over the window  // the user typed into the text
              // box since it got the focus  // the deactivation has run for the window being shown
};

}  // namespace cirvo
