// A Surface that draws nothing: for running the scope headless (cirvo-cli, benchmarks), where
// only the numbers matter. Texts advance the text position as on a real screen.
#pragma once

#include <string>

#include "platform/surface.h"

namespace cirvo {

class NullSurface : public Surface {
 public:
  NullSurface(double widthTwips = 7395, double heightTwips = 5055)
      : width_(widthTwips), height_(heightTwips) {}
  double ScaleWidth() const override { return width_; }
  double ScaleHeight() const override { return height_; }
  void Cls() override { CurrentX = CurrentY = 0; }
  void Line(double, double, double, double, uint32_t) override {}
  void Box(double, double, double, double, uint32_t) override {}
  void FilledBox(double, double, double, double, uint32_t) override {}
  void Circle(double, double, double, uint32_t) override {}
  void PSet(double, double, uint32_t) override {}
  uint32_t Point(double, double) const override { return BackColour; }
  void Print(const std::string& text, bool newline) override {
    if (newline) {
      CurrentX = 0;
      CurrentY += TextHeight(text);
    } else {
      CurrentX += TextWidth(text);
    }
  }
  double TextWidth(const std::string& text) const override { return 105.0 * text.size(); }
  double TextHeight(const std::string&) const override { return 195; }
  void SetFont(const std::string&, double, bool) override {}
  void PaintPicture(const Bitmap&, double, double, RasterOp) override {}
  Bitmap Snapshot() const override { return Bitmap(1, 1); }

 private:
  double width_, height_;
};

}  // namespace cirvo
