// What the sweep window tests share: a model started like the program, an example circuit
// loaded and analysed as the Sweep menu does, and pixel searches in the plot pictures.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/model.h"
#include "qt_host.h"
#include "qt_text.h"

namespace cirvo::testing {

// A host that never blocks a test with a message box.
class QuietHost : public QtHost {
 public:
  int MessageBoxes = 0;
  std::string LastMessage;
  MsgResult MessageBox(const std::string& text, const std::string&, MsgButtons, MsgIcon) override {
    ++MessageBoxes;
    LastMessage = text;
    return MsgResult::Ok;
  }
  // Set: the file dialog answers this path at once instead of opening.
  std::optional<std::string> FileAnswer;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override {
    if (FileAnswer) return FileAnswer;
    return QtHost::FileDialog(request);
  }
};

class SweepViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ = std::make_unique<Model>();
    m_->ProgramFolder = CIRVO_BINARY_DIR;
    ApplyStartDefaults(*m_);
    owner_.resize(624, 360);
  }

  void Open(const std::string& example) {
    m_->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + example;
    LoadCircuit(*m_);
    ASSERT_EQ(m_->StatusCode, 0) << m_->StatusDetail;
  }

  // The Sweep menu's "Frequency" (mode 2) or "Time" (mode 1) up to the window's activation.
  void ChooseSweep(int mode) {
    m_->AnalysisMode = int16_t(mode);
    m_->NewAnalysis = true;
    m_->NeedsAnalysis = true;
    RunAnalysisChain(*m_);
    ASSERT_EQ(m_->StatusCode, 0) << m_->StatusDetail;
  }

  std::unique_ptr<Model> m_;
  QuietHost host_;
  QWidget owner_;
};

// The rows of column px (pixels) that hold the colour, from top to bottom within [top, bottom].
inline std::vector<int> RowsOfColour(const QImage& image, int px, uint32_t colour, int top,
                                     int bottom) {
  std::vector<int> rows;
  for (int y = std::max(0, top); y <= std::min(bottom, image.height() - 1); ++y)
    if (FromQRgb(image.pixel(px, y)) == colour) rows.push_back(y);
  return rows;
}

// Distance in pixels from row to the nearest of rows (a large number when there is none).
inline int Nearest(const std::vector<int>& rows, double row) {
  double best = 1e9;
  for (int r : rows) best = std::min(best, std::fabs(r - row));
  return int(std::lround(best));
}

// A mouse event on a widget at (x, y) pixels.
inline void SendMouse(QWidget* w, QEvent::Type type, double x, double y,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent event(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)),
                    type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
  QApplication::sendEvent(w, &event);
}

}  // namespace cirvo::testing
