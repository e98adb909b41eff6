// What the file commands ask of the main window that the core cannot do itself. The main
// window implements it; every method does nothing by default, so cirvo-cli and tests need
// only override what they look at.
#pragma once

#include <string>

namespace cirvo {

struct FileMenuView {
  virtual ~FileMenuView() = default;

  // Hide the oscilloscope and frequency windows.
  virtual void CloseSweepWindows() {}
  // Draw SubSymbol(k) into the symbol picture `small` and make it the picture of the instances
  // of subcircuit k.
  virtual void RefreshInstancePicture(int /*k*/) {}
  virtual void HideSmall() {}
  // Show the circuit information window without modality.
  virtual void ShowCircuitInfo() {}
  virtual void RedrawCircuit() {}
  // The editor's selection state was reset (new circuit).
  virtual void ResetSelection() {}
  virtual void SetCaption(const std::string& /*caption*/) {}
  // Select the arrow tool, clear the selection and the information line.
  virtual void SelectArrowTool() {}
  // Leave the subcircuit being edited for the main circuit.
  virtual void ReturnToMainCircuit() {}
  // Start-up: lay out the main window (the resize rules), and size the symbol editor for the
  // screen scale.
  virtual void LayoutMainWindow() {}
  virtual void SizeSymbolEditor(int /*twipsPerPixel*/) {}
  // The inner (scale) height of the toolbar picture in twips; its picture is 313 pixels high.
  virtual double ToolbarScaleHeight() const { return 313.0 * 15.0; }
  // The recent-file entries or the separator changed.
  virtual void RecentFilesChanged() {}
  // A circuit file was read into the main circuit (Open, a recent entry, a dropped file).
  virtual void CircuitOpened() {}
};

}  // namespace cirvo
