/*
 * Records each overridden drawing call in Ops and then passes it on to the raster, so the list and
 * the picture come from the same calls. MakeOp takes a snapshot of the drawing state, and the
 * method adds its own arguments. The entry is stored before the base method runs, so it holds the
 * state as the caller left it. Count and OpsOf search the list afterwards.
 */
#include "support/recording_surface.h"

#include <algorithm>

namespace cirvo {

// The state is copied, so later changes to mode, style or fill do not alter recorded entries.
// Fields the caller does not set keep the defaults of Op.
RecordingSurface::Op RecordingSurface::MakeOp(OpKind kind, uint32_t colour) const {
  Op op;
  op.Kind = kind;
  op.Colour = colour;
  op.Mode = Mode;
  op.Style = Style;
  op.Fill = Fill;
  op.FillColour = FillColour;
  op.DrawWidth = DrawWidth;
  return op;
}

void RecordingSurface::Resize(double widthTwips, double heightTwips, double twipsPerPixel) {
  RasterSurface::Resize(widthTwips, heightTwips, twipsPerPixel);
  // Clearing after the base call also drops anything recorded while the raster was being resized.
  Ops.clear();
}

void RecordingSurface::Cls() {
  // Cls takes no colour argument, so the entry holds the background colour it clears to.
  Ops.push_back(MakeOp(OpKind::Cls, BackColour));
  RasterSurface::Cls();
}

void RecordingSurface::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
  // The entry gets the resolved colour, so a test sees the real one even when the caller passed
  // kUseForeColour. The base method still gets the original argument.
  Op op = MakeOp(OpKind::Line, Resolve(colour));
  op.X1 = x1, op.Y1 = y1, op.X2 = x2, op.Y2 = y2;
  Ops.push_back(op);
  RasterSurface::Line(x1, y1, x2, y2, colour);
}

void RecordingSurface::Box(double x1, double y1, double x2, double y2, uint32_t colour) {
  Op op = MakeOp(OpKind::Box, Resolve(colour));
  op.X1 = x1, op.Y1 = y1, op.X2 = x2, op.Y2 = y2;
  Ops.push_back(op);
  RasterSurface::Box(x1, y1, x2, y2, colour);
}

void RecordingSurface::FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) {
  Op op = MakeOp(OpKind::FilledBox, Resolve(colour));
  op.X1 = x1, op.Y1 = y1, op.X2 = x2, op.Y2 = y2;
  Ops.push_back(op);
  RasterSurface::FilledBox(x1, y1, x2, y2, colour);
}

void RecordingSurface::Circle(double x, double y, double radius, uint32_t colour) {
  Op op = MakeOp(OpKind::Circle, Resolve(colour));
  op.X1 = x, op.Y1 = y, op.X2 = radius;
  Ops.push_back(op);
  RasterSurface::Circle(x, y, radius, colour);
}

void RecordingSurface::PSet(double x, double y, uint32_t colour) {
  Op op = MakeOp(OpKind::PSet, Resolve(colour));
  op.X1 = x, op.Y1 = y;
  Ops.push_back(op);
  RasterSurface::PSet(x, y, colour);
}

void RecordingSurface::Print(const std::string& text, bool newline) {
  Op op = MakeOp(OpKind::Print, ForeColour);
  // Read before the base call, so this is where the text starts even if printing moves the
  // position.
  op.X1 = CurrentX, op.Y1 = CurrentY;
  op.Text = text;
  op.Newline = newline;
  Ops.push_back(op);
  RasterSurface::Print(text, newline);
}

void RecordingSurface::SetFont(const std::string& name, double points, bool bold) {
  Op op = MakeOp(OpKind::SetFont, ForeColour);
  op.Text = name;
  op.Points = points;
  op.Bold = bold;
  Ops.push_back(op);
  RasterSurface::SetFont(name, points, bold);
}

void RecordingSurface::PaintPicture(const Bitmap& picture, double x, double y, RasterOp rop) {
  Op op = MakeOp(OpKind::PaintPicture, ForeColour);
  op.X1 = x, op.Y1 = y;
  op.Raster = rop;
  // Only the size is kept, not the pixels or a pointer, so the entry does not depend on the
  // picture's lifetime.
  op.PictureWidth = picture.Width;
  op.PictureHeight = picture.Height;
  Ops.push_back(op);
  RasterSurface::PaintPicture(picture, x, y, rop);
}

void RecordingSurface::NewPage() {
  Ops.push_back(MakeOp(OpKind::NewPage, ForeColour));
  RasterSurface::NewPage();
}

int RecordingSurface::Count(OpKind kind) const {
  return static_cast<int>(
      std::count_if(Ops.begin(), Ops.end(), [kind](const Op& op) { return op.Kind == kind; }));
}

// The pointers refer into Ops, in call order. Any further recorded call, Resize or ClearOps can
// invalidate them, so use them before drawing again.
std::vector<const RecordingSurface::Op*> RecordingSurface::OpsOf(OpKind kind) const {
  std::vector<const Op*> out;
  for (const Op& op : Ops)
    if (op.Kind == kind) out.push_back(&op);
  return out;
}

}  // namespace cirvo
