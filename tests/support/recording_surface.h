// A Surface for tests: the software raster (platform/raster_surface.h) that also records every
// call with the surface state at the time of the call, so tests can check what was drawn as well
// as read pixels back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster_surface.h"

namespace cirvo {

class RecordingSurface : public RasterSurface {
 public:
  enum class OpKind {
    Cls,
    Line,
    Box,
    FilledBox,
    Circle,
    PSet,
    Print,
    SetFont,
    PaintPicture,
    NewPage
  };

  // One recorded call with the surface state at the time of the call.
  struct Op {
    OpKind Kind = OpKind::Cls;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // Circle: centre in X1/Y1, radius in X2
    uint32_t Colour = kBlack;               // the colour actually used (fore colour resolved)
    std::string Text;                       // Print: the text; SetFont: the font name
    bool Newline = false;                   // Print
    double Points = 0;                      // SetFont
    bool Bold = false;                      // SetFont
    DrawMode Mode = DrawMode::Copy;
    LineStyle Style = LineStyle::Solid;
    FillStyle Fill = FillStyle::Transparent;
    uint32_t FillColour = kBlack;
    int DrawWidth = 1;
    RasterOp Raster = RasterOp::Copy;         // PaintPicture
    int PictureWidth = 0, PictureHeight = 0;  // PaintPicture, in picture pixels
  };

  explicit RecordingSurface(double widthTwips = 12000, double heightTwips = 9000,
                            double twipsPerPixel = 15)
      : RasterSurface(widthTwips, heightTwips, twipsPerPixel) {}

  void Cls() override;
  void Line(double x1, double y1, double x2, double y2, uint32_t colour = kUseForeColour) override;
  void Box(double x1, double y1, double x2, double y2, uint32_t colour = kUseForeColour) override;
  void FilledBox(double x1, double y1, double x2, double y2,
                 uint32_t colour = kUseForeColour) override;
  void Circle(double x, double y, double radius, uint32_t colour = kUseForeColour) override;
  void PSet(double x, double y, uint32_t colour = kUseForeColour) override;
  void Print(const std::string& text, bool newline = false) override;
  void SetFont(const std::string& name, double points, bool bold) override;
  void PaintPicture(const Bitmap& picture, double x, double y,
                    RasterOp op = RasterOp::Copy) override;
  void NewPage() override;

  // Changes the size (clears the raster to BackColour and forgets the recorded calls).
  void Resize(double widthTwips, double heightTwips, double twipsPerPixel = 15);
  // Forgets the recorded calls (and the printed texts), keeps the picture.
  void ClearOps() {
    Ops.clear();
    Printed.clear();
  }

  // Inspection helpers.
  int Count(OpKind kind) const;
  std::vector<const Op*> OpsOf(OpKind kind) const;

  std::vector<Op> Ops;

 private:
  Op MakeOp(OpKind kind, uint32_t colour) const;
};

}  // namespace cirvo
