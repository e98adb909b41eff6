/*
 * Builds the lettered picture of a frequency plot in two steps. FreqLabelsOf turns the sweep
 * settings and the last swept point into coloured text lines, and LabelledFreqPng paints the plot
 * with those lines below it. The picture height follows from the number of lines, so measuring and
 * drawing must use the same labels.
 */
#include "freq/labelled_plot.h"

#include <cmath>
#include <cstdio>

#include "freq/frequency_sweep.h"
#include "model/notation.h"
#include "platform/font_raster_surface.h"
#include "platform/plot_pictures.h"
#include "platform/png_image.h"

namespace cirvo {
namespace {

constexpr double kRow = 240;
constexpr double kMargin = 60;
constexpr double kPi = 3.14159265358979323846;

std::string Trimmed(std::string text) {
  // For a text of blanks alone the search gives npos, which erases everything; the loop below
  // therefore tests for empty before calling back().
  text.erase(0, text.find_first_not_of(' '));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

FreqLabels FreqLabelsOf(const Model& m, const FreqState& f) {
  FreqLabels labels;
  const auto& s = m.SweepSettings;
  std::string scales;
  if (f.YScale == 0)
    scales = "Gain: top line " + Trimmed(s[15]) + " dB, " + Trimmed(s[16]) + " dB/div";
  else if (f.YScale == 1)
    scales = "Gain: linear, top line " + Trimmed(s[15]);
  else
    scales = "Polar: outer radius " + Trimmed(s[15]);
  if (f.YScale < 2)
    scales += "   Phase: " + Trimmed(s[17]) + " deg in the middle, " + Trimmed(s[18]) + " deg/div";
  labels.Lines.push_back({scales, kBlack});
  labels.Lines.push_back({"Sweep " + EngineeringText(std::fabs(ParseValue(s[10])), "Hz") + " .. " +
                              EngineeringText(std::fabs(ParseValue(s[11])), "Hz") +
                              (f.SweepScale != 0 ? ", logarithmic" : ", linear"),
                          kBlack});
  // At most six curves are described, which also keeps j inside the ten-entry OutputProbe and
  // TraceColour tables.
  const int outputs = std::min<int>(m.ProbeCount, 6);
  for (int j = 1; j <= outputs; ++j) {
    std::string text = ProbeCurveName(m, j) + ": probe " + std::to_string(m.OutputProbe[size_t(j)]);
    if (!f.SweptPoints.empty()) {
      const FreqState::SweptPoint& last = f.SweptPoints.back();
      char buffer[96];
      // The sign of the gain is dropped before the logarithm, so 0.5 and -0.5 both read -6.02 dB.
      std::snprintf(buffer, sizeof buffer, ", at %s %.2f dB %.1f deg",
                    EngineeringText(last.FreqHz, "Hz").c_str(),
                    20 * std::log10(std::fabs(last.Gain[size_t(j)])),
                    last.Phase[size_t(j)] * 180 / kPi);
      text += buffer;
    }
    labels.Lines.push_back({text, m.TraceColour[size_t(j)]});
  }
  return labels;
}

double LabelledFreqWidth() {
  return kFreqPlotPicture.WidthTwips;
}

double LabelledFreqHeight(const FreqLabels& labels) {
  // Three lines add 3 * 240 + 2 * 60 = 840 to the plot's height, one margin above the text and one
  // below.
  return kFreqPlotPicture.HeightTwips + kRow * double(labels.Lines.size()) + 2 * kMargin;
}

std::string LabelledFreqPng(const Bitmap& plot, const FreqLabels& labels) {
  FontRasterSurface out(LabelledFreqWidth(), LabelledFreqHeight(labels), 15);
  out.SetFont(kFreqPlotPicture.FontName, kFreqPlotPicture.FontPoints, false);
  out.PaintPicture(plot, 0, 0, RasterOp::Copy);
  out.Mode = DrawMode::Copy;
  double y = kFreqPlotPicture.HeightTwips + kMargin;
  for (const FreqLabels::Line& line : labels.Lines) {
    out.ForeColour = line.Colour;
    out.CurrentX = 150;
    out.CurrentY = float(y);
    out.Print(line.Text);
    y += kRow;
  }
  return EncodePng(out.Raster);
}

}  // namespace cirvo
