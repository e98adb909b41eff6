// A main window for the editor tests: a model with the start values, a fake host, recording
// surfaces for the canvas, the symbol pictures and the toolbar, and a view that logs what the
// window asked of the rest of the program.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/frm_main.h"
#include "editor/symbols.h"
#include "files/startup.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo::test {

inline const SymbolSet& LoadedSymbols() {
  static const SymbolSet set = [] {
    SymbolSet s;
    std::string error;
    EXPECT_TRUE(s.Load(std::string(CIRVO_SOURCE_DIR) + "/data/symbols", error)) << error;
    return s;
  }();
  return set;
}

struct LoggingView : FrmMainView {
  std::vector<std::string> Calls;
  std::vector<double> Sim;
  WindowShowResult AboutResult, CalculatorResult;
  std::function<void()> OnPopup;  // runs while the pop-up menu is shown
  void ShowScope() override { Calls.push_back("ShowScope"); }
  void ShowSweepValues() override { Calls.push_back("ShowSweepValues"); }
  void ShowFreq() override { Calls.push_back("ShowFreq"); }
  void CloseSweepWindows() override { Calls.push_back("CloseSweepWindows"); }
  void ShowGeneratorDialog() override { Calls.push_back("ShowGeneratorDialog"); }
  void ShowWaveEditor() override { Calls.push_back("ShowWaveEditor"); }
  void ShowSwitchTimers() override { Calls.push_back("ShowSwitchTimers"); }
  void ShowLibrary() override { Calls.push_back("ShowLibrary"); }
  void ShowPreferences() override { Calls.push_back("ShowPreferences"); }
  WindowShowResult ShowCalculator() override {
    Calls.push_back("ShowCalculator");
    return CalculatorResult;
  }
  WindowShowResult ShowAbout(bool modal) override {
    Calls.push_back(modal ? "ShowAbout modal" : "ShowAbout modeless");
    WindowShowResult r = AboutResult;
    AboutResult = {};
    return r;
  }
  void ShowPopupMenu(double, double) override {
    Calls.push_back("ShowPopupMenu");
    if (OnPopup) OnPopup();
  }
  std::vector<double> SimVector() override { return Sim; }
};

class EditorTest : public ::testing::Test {
 protected:
  EditorTest()
      : circuit(8280, 3900),
        small(615, 615),
        big((41 * 5 + 4) * 15, (41 * 5 + 4) * 15),
        toolbar(47 * 15, 313 * 15),
        symbols(LoadedSymbols()) {
    m.ProgramFolder = std::string(CIRVO_SOURCE_DIR) + "/data";
    ApplyStartDefaults(m);
    m.Prefs[0] = 0;  // no grid dots unless a test asks for them
    w = std::make_unique<FrmMain>(m, host, view, symbols, circuit, small, big, toolbar);
    w->FormResize(9360, 5400);
  }

  // A click with the left button (press and release) at a canvas point.
  void Click(float x, float y, int shift = 0) {
    w->CircuitMouseDown(kLeftButton, shift, x, y);
    w->CircuitMouseUp(kLeftButton, shift, x, y);
  }
  // Chooses tool t on the toolbar.
  void Tool(int t) {
    w->ToolbarMouseDown(kLeftButton, 0, 300, (24 * t + 12) * 15.0f);
    w->ToolbarMouseMove(0, 0, 300, (24 * t + 12) * 15.0f);
  }
  // Places an element of tool t at the edge with this locator's centre.
  int Place(int t, int loc) {
    Tool(t);
    float x, y;
    FrmMain::ElementCentre(loc, x, y);
    Click(x, y);
    return w->What(loc);
  }
  // Draws a band with the arrow tool from (x1, y1) to (x2, y2) and releases it into a box.
  void Band(float x1, float y1, float x2, float y2) {
    Tool(0);
    w->ToolbarDblClick();
    w->CircuitMouseDown(kLeftButton, 0, x1, y1);
    w->CircuitMouseMove(kLeftButton, 0, x2, y2);
    w->CircuitMouseUp(kLeftButton, 0, x2, y2);
  }
  // Drags the box from a point inside it by (dx, dy).
  void DragBox(float x, float y, float dx, float dy) {
    w->CircuitMouseDown(kLeftButton, 0, x, y);
    w->CircuitMouseMove(kLeftButton, 0, x + dx, y + dy);
    w->CircuitMouseUp(kLeftButton, 0, x + dx, y + dy);
  }
  int Rows(int part = 0) const { return m.PartEnd[part + 1] - m.PartEnd[part]; }

  Model m;
  FakeHost host;
  LoggingView view;
  RecordingSurface circuit, small, big, toolbar;
  SymbolSet symbols;
  std::unique_ptr<FrmMain> w;
};

}  // namespace cirvo::test
