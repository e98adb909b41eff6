// The main window: the circuit canvas with its status line and text box under a menu bar.
// It runs the start-up of the core and implements what the file commands ask of the window.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "files/file_menu.h"
#include "files/file_menu_view.h"
#include "files/recent_files.h"
#include "model/model.h"
#include "surface_widget.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;

namespace cirvo {

class QtHost;
class SweepWindows;

class MainWindowView : public QMainWindow, public FileMenuView {
  Q_OBJECT
 public:
  // Inner size of the window at the normal screen scale, twips.
  static constexpr int kDesignWidth = 9360;
  static constexpr int kDesignHeight = 5400;

  MainWindowView(Model& m, QtHost& host, QWidget* parent = nullptr);
  ~MainWindowView() override;

  // The start-up sequence: preferences, recent files, file type, defaults, a new circuit and
  // the circuit named on the command line.
  void Start();

  SurfaceWidget* Circuit() const { return circuit_; }
  QLabel* Label1() const { return label1_; }
  QLineEdit* Text2() const { return text2_; }
  QListWidget* LstBox() const { return lstBox_; }
  QMenu* MnuFile() const { return fileMenu_; }
  QMenu* MnuCircuit() const { return circuitMenu_; }
  QMenu* MnuSweep() const { return sweepMenu_; }
  QMenu* MnuHelp() const { return helpMenu_; }
  FileMenu& Files() { return files_; }
  RecentFiles& Recent() { return files_.Recent; }

  // Redraws the canvas after a layout change; the editor sets it.
  std::function<void()> OnRedraw;

  // FileMenuView
  void SetCaption(const std::string& caption) override;
  bool HasBeenPainted() const { return painted_; }
  void LayoutMainWindow() override;
  double ToolbarScaleHeight() const override;
  void RecentFilesChanged() override;
  void RedrawCircuit() override;
  void CloseSweepWindows() override;

  // --- Sweep menu (main_window_sweep.cpp): stands in for the editor's until it takes over ---
  enum SweepItem { kSweepFrequency, kSweepTime, kSweepResume };
  void SweepMenuClick(int item);
  SweepWindows& Sweeps();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildSweepMenu();
  // The resize rules of the main window, with its inner size in twips.
  void Layout(double w, double h);

  Model& m_;
  QtHost& host_;
  FileMenu files_;
  SurfaceWidget* circuit_ = nullptr;
  QFrame* line1_ = nullptr;
  QLabel* label1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QListWidget* lstBox_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* circuitMenu_ = nullptr;
  QMenu* sweepMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  std::array<QAction*, RecentFiles::kMaxEntries> recentActions_{};
  QAction* recentSeparator_ = nullptr;
  bool painted_ = false;
  std::unique_ptr<SweepWindows> sweeps_;
};

}  // namespace cirvo
