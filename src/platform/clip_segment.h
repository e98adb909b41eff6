// Cutting a line to a rectangle, shared by the surfaces that draw lines themselves (the window's
// painter and the software raster), so a line far off the picture is drawn the same on both.
#pragma once

namespace cirvo {

// Cuts the segment to the rectangle loX..hiX, loY..hiY (Liang-Barsky); false when nothing of
// it is left or an end is no finite number.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double loX, double loY, double hiX,
                 double hiY);

}  // namespace cirvo
