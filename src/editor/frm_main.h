// The main window ("CIRVO:   <title>") as a plain class: the schematic editor on the canvas
// `Circuit`, the toolbar, the status line and text box, the symbol editor `small`/`big`, and the
// File, Edit, Circuit, Sweep and Help menus with the pop-up menu. Its controls are data, its
// events are methods; the Qt view builds the widgets, forwards every event here and afterwards
// copies the controls back into the widgets.
//
// Writing Text2.Text from a handler runs Text2Change, as the platform would; the view forwards
// only the user's own edits (it sets Text2.Text, then calls Text2Change) and not its mirroring.
//
// Coordinates of mouse events are twips of the picture they happen on. The windows that other
// parts of the program own (sweep windows, dialogs) are reached through FrmMainView.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/canvas_zoom.h"
#include "editor/symbols.h"
#include "files/file_menu.h"
#include "files/file_menu_view.h"
#include "model/model.h"
#include "platform/controls.h"
#include "platform/host.h"
#include "platform/input_codes.h"
#include "platform/surface.h"

namespace cirvo {

enum class MousePointerShape { Default, Crosshair };

// The colour of the terminal marks in the symbol editor (QBColor 13, light magenta).
inline constexpr uint32_t kTerminalMark = 0xFF00FF;

// How showing another window went.
struct WindowShowResult {
  enum class Outcome { Shown, AlreadyShown, Failed };
  Outcome Result = Outcome::Shown;
  std::string Error;  // for Failed
};

// The windows and services of other parts of the program that the main window opens. Every
// method does nothing by default, so tests override only what they look at.
struct FrmMainView {
  virtual ~FrmMainView() = default;
  // Sweep windows (modeless).
  virtual void ShowScope() {}
  virtual void ShowFreq() {}
  virtual void CloseSweepWindows() {}
  // Modal dialogs over the main window.
  virtual void ShowGeneratorDialog() {}
  virtual void ShowWaveEditor() {}  // the track is m.WaveTrack
  virtual void ShowSwitchTimers() {}
  virtual void ShowLibrary() {}
  virtual void ShowPreferences() {}
  virtual WindowShowResult ShowCalculator() { return {}; }
  virtual WindowShowResult ShowAbout(bool /*modal*/) { return {}; }
  // The circuit description window, without modality.
  virtual void ShowCircuitInfo() {}
  // "Sweep Values...": the parameter sweep dialog over the circuit as it stands.
  virtual void ShowSweepValues() {}
  // Shows mnuPopup at (x, y) of the canvas; the chosen item comes back as MnuPopClick.
  virtual void ShowPopupMenu(double /*x*/, double /*y*/) {}
  virtual void RecentFilesChanged() {}
  // The state vector of the scope window, for the "State" listing.
  virtual std::vector<double> SimVector() { return {}; }
  // Inner (scale) height of the toolbar picture, twips.
  virtual double ToolbarScaleHeight() const { return 313.0 * 15.0; }
  // The canvas and the symbol editor's picture are drawn at this zoom from now on: screen
  // pixels per pixel of the drawing. The core redraws both afterwards.
  virtual void SetCanvasZoom(double /*factor*/) {}
};

class FrmMain : public FileMenuView {
 public:
  struct MenuItem {
    std::string Caption;
    bool Enabled = true;
    bool Visible = true;
  };
  struct ListBox {
    bool Visible = false;
    double Height = 3800;
    std::vector<std::string> Lines;
  };

  // circuit, small, big, toolbar: the pictures `Circuit`, `small`, `big` and `Toolbar`.
  FrmMain(Model& m, Host& host, FrmMainView& view, SymbolSet& symbols, Surface& circuit,
          Surface& small, Surface& big, Surface& toolbar);

  Model& m;
  Host& host;
  FrmMainView& hooks;
  SymbolSet& Symbols;
  Surface& Circuit;
  Surface& Small;
  Surface& Big;
  Surface& Toolbar;
  FileMenu Files;

  // --- window and controls ---
  std::string Caption = "CIRVO:   ";
  double WindowWidth = 9360, WindowHeight = 5400;  // inner size, twips
  double CircuitLeft = 840, CircuitTop = 120;
  double ToolbarLeft = 0, ToolbarTop = 105;
  double CircuitWidth = 8280, CircuitHeight = 3900;  // the size the view gives `Circuit`
  bool PersistentBitmap = false;                     // the canvas keeps its drawing (Copy Circuit)
  MousePointerShape MousePointer = MousePointerShape::Default;
  // The footline's text field: off until a drawing is loaded.
  TextBox Text2{.Enabled = false, .MaxLength = 26, .Pos = {.Top = 4185, .Width = 3180}};
  Label Label1{.Caption = "", .Visible = true, .Pos = {.Top = 4200}};  // status line
  Label Label2, LblAlpha;  // subcircuit number and what "@" stands for
  Label Label3{"Click icon to return to main circuit", false};
  double HoekjeLeft = 8970, HoekjeTop = 4515;
  double Line1X2 = 9060;
  ListBox LstBox;
  bool SmallVisible = false, BigVisible = false;
  double BigSize = (41 * 5 + 4) * 15;  // width and height of `big`, twips
  // The View menu's zoom of the canvas and `big`. CircuitWidth and CircuitHeight stay in the
  // drawing's twips; on the screen they take Factor times as many pixels.
  CanvasZoom Zoom;
  MenuItem MnuZoomIn{"Zoom In"}, MnuZoomOut{"Zoom Out"}, MnuActualSize{"Actual Size"},
      MnuFit{"Fit"};

  // Menus. mnuEdit: 0 "Undo", 1 "-", 2 "Cu&t", 3 "Copy Selection", 4 "Copy Circuit", 5 "Paste".
  std::array<MenuItem, 6> mnuEdit;
  // mnuCircuit: 0 "New Subcircuit", 1 "Library...", 2 "Duplicate", 3 "Preferences", 4 "Timer",
  // 5 "-", 6 "Net list", 7 "Sorted list", 8 "State", 9 "Debug", 10 "Switch".
  std::array<MenuItem, 11> mnuCircuit;
  std::array<MenuItem, 3> NewSubSize;  // "2-nodes", "4-nodes", "6-nodes"
  MenuItem MnuSweepTitle{"Sweep"};
  MenuItem ItemFrequency{"Frequency"}, ItemScoopje{"Time"}, ItemResume{"Resume Analysis"};
  MenuItem ItemSweepValues{"Sweep Values..."};
  std::array<MenuItem, 5> mnuhelp;  // "Index", "Search", "-", "About ...", "Calculator"
  std::array<MenuItem, 8> mnuPop;   // 1..7: "Cut", "Copy", "Paste", "Duplicate",
                                    // "Make Variable", "-", "Properties"
  std::string HelpFile = "cirvohelp.hlp";
  // Help "Getting Started" and File "Open Example...", beside the menus above.
  MenuItem MnuGettingStarted{"Getting Started"};
  MenuItem MnuOpenExample{"Open Example..."};

  // --- editor state ---
  int16_t CurrentTool = 0;  // 0 arrow .. 12 probe
  int16_t SelectState = 0;  // 0 none, 1 band, 2 box, 3 block in the symbol editor
  bool CanvasMouseDown = false;
  bool SuppressNext = false;
  // A press of the wire tool on a free edge: the drag lays a wire on every free edge it passes.
  bool LayingWires = false;
  int LastWireLoc = 0;
  float LastWireX = 0, LastWireY = 0;
  float BoxX1 = 0, BoxY1 = 0, BoxX2 = 0, BoxY2 = 0;
  float OrigX1 = 0, OrigY1 = 0, OrigX2 = 0, OrigY2 = 0;
  float LastX = 0, LastY = 0;
  float PasteX = 0, PasteY = 0;
  float UsableWidth = 0, UsableHeight = 0;
  float CircuitBottom = 0;
  bool DirectPrint = false;
  float PrintShiftY = 0;  // twips the page's drawing lies lower, below the report's header
  int16_t ListMode = 1;
  bool StatusShown = false;
  bool ErrorBoxShown = false;  // the box is BoxElement's, round the element a message names
  std::array<float, 4> ErrorBox{};
  Surface* CircuitSurface;  // `Circuit`, or the printer while the report draws directly

  // --- undo buffer ---
  static constexpr int kUndoRows = 150;
  std::array<std::array<int16_t, 4>, kUndoRows + 1> UndoRows{};
  std::array<std::string, kUndoRows + 1> UndoText{};
  int16_t UndoCount = 1;
  std::array<int16_t, 11> UndoProbeKind{};
  int16_t UndoKind = 0;  // 0 nothing, 1 the buffer, 2 the subcircuit symbol

  // --- symbol editor ---
  int CellPixels = 5;
  int CellTwips = 75;
  int EditorTwips = 41 * 75;
  bool SymbolMouseDown = false;
  uint32_t PenColour = kBlack;
  float BlockSrcX = 0, BlockSrcY = 0, BlockW = 0, BlockH = 0;

  // ---------------- canvas geometry ----------------
  int Locate(float x, float y) const;
  // Cell corner of an element picture; moves the text position of CircuitSurface.
  void FindXY(int loc, int ding, float& x, float& y);
  int What(int locator) const;
  static void ElementCentre(int loc, float& x, float& y);
  // The window's size changed (inner size, twips).
  void FormResize(double width, double height);
  // The View menu: the canvas (and in a subcircuit `big`) drawn larger or smaller; the
  // selected element, its status line and the tool stay.
  void ZoomClick(ZoomCommand command);
  // After a circuit was opened: "Fit" when the window has room for more than 100 %.
  void FitOnOpen();
  // The room the window offers the drawing at 100 % and the drawing's extent (twips), as Fit
  // measures them.
  void FitRoom(double& roomWidth, double& roomHeight, double& drawingWidth,
               double& drawingHeight) const;
  // Screen twips the canvas takes in the window (zoomed larger than the window's room, the view
  // scrolls over it); how far the symbol editor beside a zoomed subcircuit moves to the right
  // (screen twips).
  double ShownCircuitWidth() const;
  double ShownCircuitHeight() const;
  double SideShift() const;

  // ---------------- drawing ----------------
  void RefreshCircuit();
  void ShowComponent(int i);
  void PrintName(int i);
  void PrintNameAndLabel(int mk);
  void PrintWhiteValue(int i);
  void EraseSymbol(int i);
  void MakeNextLabel(int mk, int vi);
  void EraseLabel(int mk);
  void CircuitPaint();  // the canvas's paint event
  void DrawTerminalMarks();

  // ---------------- mouse editing ----------------
  void CircuitMouseDown(int button, int shift, float x, float y);
  void CircuitMouseMove(int button, int shift, float x, float y);
  void LayWiresTo(float x, float y);
  void CircuitMouseUp(int button, int shift, float x, float y);
  void CircuitKeyDown(int keyCode);
  void CircuitDblClick();
  void BandStart();
  bool InBox(float x, float y);
  void CancelBox();
  void MoveComponents();
  void DrawBox();  // the band or box once, in the canvas's present mode
  // The box delete: every element inside the box as one undo batch.
  void DeleteBoxContents();

  // ---------------- clipboard and undo ----------------
  void DeleteMe(int mark);
  void Undo();
  void MnuEditClick(int index);
  void EditUndo();
  void EditCut();
  void EditCopySelection();
  void EditCopyCircuit();
  void EditPaste();
  void Duplicate();

  // ---------------- subcircuits and symbol editor ----------------
  void NewSubSizeClick(int j);
  void EnterSubcircuit(int size);
  void SmallClick();  // back to the main circuit
  void BackToMainCircuit();
  void BigMouseDown(int button, int shift, float x, float y);
  void BigMouseMove(int button, int shift, float x, float y);
  void BigMouseUp(int button, int shift, float x, float y);
  void BigKeyDown(int keyCode);
  void ResetSymbolEditor(bool erase);
  void UndoSymbolEdit();
  void LibraryClick();
  // big from small, enlarged; small from big, one pixel per cell.
  void RedrawBigFromSmall();
  void CopyBigToSmall();

  // ---------------- properties ----------------
  void SetInfo(const std::string& tekst);
  void Footline(const std::string& tekst);
  void ShowInfo();
  void Text2Change();
  void Properties();
  static bool CanBeVariable(const Model& m, int row);
  void PopupMenu(float x, float y);
  void MnuPopClick(int index);
  void MakeOrRemoveVariable();

  // ---------------- toolbar, status line, help, menus ----------------
  void Invert(int keuze);
  void SetArrow();
  void RefreshToolbar();
  void ToolbarMouseDown(int button, int shift, float x, float y);
  void ToolbarMouseMove(int button, int shift, float x, float y);
  void ToolbarDblClick();
  void ToolbarPaint();
  void ToolbarGotFocus();
  void Timer1Timer();
  // Selects main-circuit element row with a box round it, as a rubber band would.
  void BoxElement(int row);
  // The toolbar button's tooltip: the tool's name and what a click on the canvas does.
  static std::string ToolTip(int tool);
  // The tool whose button lies at toolbar height y (twips); -1 outside the 13 buttons.
  int ToolAt(float y) const;
  // The caption with a mark while the circuit has unsaved changes.
  std::string WindowTitle() const { return m.Unsaved ? Caption + " *" : Caption; }
  void MnuHelpClick(int index);
  // Help "Getting Started": the walk from an empty drawing to both sweeps.
  void GettingStartedClick();
  // On the very first start (nothing in the settings store yet) the program offers the Getting
  // Started page once; the answer is kept, so it never asks again.
  static bool IsFirstStart(Host& host);
  void OfferGettingStarted();
  // File "Open Example...": the file dialog in the examples folder.
  void OpenExampleClick() { Files.OpenExampleClick(); }
  void FormActivate();
  void FormDeactivate();
  void ItemFrequencyClick();
  void ItemScoopjeClick();
  // The status line names a source whose generator was never set up (it would give 0).
  void ShowSweepHint();
  void ItemResumeClick();
  void ItemSweepValuesClick();
  void MnuCircuitClick(int index);
  void MnuFileClick(int index) { Files.MnuFileClick(index); }
  // Start-up, first paint, closing.
  void FormLoad();
  void FormPaint();
  bool FormQueryUnload();
  bool QuitClick();
  void RecentEntryClick(int i);

  // ---------------- FileMenuView ----------------
  void CloseSweepWindows() override { hooks.CloseSweepWindows(); }
  void RefreshInstancePicture(int k) override;
  void HideSmall() override { SmallVisible = false; }
  void ShowCircuitInfo() override { hooks.ShowCircuitInfo(); }
  void RedrawCircuit() override { RefreshCircuit(); }
  void ResetSelection() override;
  void SetCaption(const std::string& caption) override { Caption = caption; }
  void SelectArrowTool() override;
  void ReturnToMainCircuit() override { BackToMainCircuit(); }
  void LayoutMainWindow() override { FormResize(WindowWidth, WindowHeight); }
  void SizeSymbolEditor(int twipsPerPixel) override;
  double ToolbarScaleHeight() const override { return hooks.ToolbarScaleHeight(); }
  void RecentFilesChanged() override { hooks.RecentFilesChanged(); }
  void CircuitOpened() override { FitOnOpen(); }

 private:
  // The box origin of the Edit commands: width, height and locator magnitude.
  void BoxOrigin(float& w, float& h, int& origin) const;
  std::string ClipboardHeader(float w, float h, int origin) const;
  // Reference point of row i for the box tests (a continuation row takes its instance's).
  void ReferencePoint(int i, float groundShift, float boxBottom, float& x, float& y) const;
  void StoreUndoRow(int row, int part);
  void SetText2(const std::string& text);
  void PaintCell(float x, float y);
  int FirstRowOfInstance(int row) const;
};

// The 123 words of subcircuit subId from the 41 x 41 picture on surface, and back.
void GetPicture(Model& m, const Surface& surface, int subId);
void PutPicture(const Model& m, Surface& surface, int subId);

}  // namespace cirvo
