// The plot pictures of the two sweep windows: their size and the font printed on them. The
// windows and cirvo-cli's PNG output draw on pictures made from the same numbers, so a file
// written by the command line looks like the window.
#pragma once

namespace cirvo {

struct PlotPicture {
  double WidthTwips;
  double HeightTwips;
  const char* FontName;
  double FontPoints;
};

inline constexpr PlotPicture kFreqPlotPicture{
    7695, 4830, "MS Sans Serif,Microsoft Sans Serif,Arial,Liberation Sans,Nimbus Sans", 8.25};
inline constexpr PlotPicture kScopePlotPicture{7395, 5055,
                                               "Courier New,Liberation Mono,Nimbus Mono PS", 9};

}  // namespace cirvo
