/*
 * Turns a finished sweep into a captioned scope picture. ScopeLabelsOf reads the model and the
 * engine once and leaves plain texts, positions and colours; the drawing then needs nothing but
 * those and the plot bitmap. LabelledScopePng sizes a raster from the number of channel lines, has
 * DrawLabelledScope paint it and encodes the pixels. The height calculation and the drawing share
 * the row and margin constants, so a change to the layout has to be made in both.
 */
#include "scope/labelled_picture.h"

#include <algorithm>

#include "model/notation.h"
#include "platform/font_raster_surface.h"
#include "platform/plot_pictures.h"
#include "platform/png_image.h"
#include "platform/scope_geometry.h"
#include "scope/measurements.h"
#include "timesim/trace_record.h"

namespace cirvo {
namespace {

constexpr double kAxisRow = 240;     // the time values' row under the plot
constexpr double kChannelRow = 240;  // one channel line
constexpr double kMargin = 60;

}  // namespace

ScopeLabels ScopeLabelsOf(const Model& m, const ScopeEngine& s) {
  ScopeLabels labels;
  const double timebase = s.Timebase;
  for (int i = 0; i <= 10; ++i)
    labels.TimeAxis.push_back(
        {double(kScopeLeftX + i * kScopeDivision), EngineeringText(i * timebase, "s")});
  for (const TraceChannel& channel : TraceChannelsOf(m, s, nullptr)) {
    if (!channel.Drawn || channel.Probe < 1 || channel.Probe > 6) continue;
    const std::string& setting = m.SweepSettings[size_t(channel.Probe)];
    // The setting holds scale and offset: "1,-3" splits into "1" per division and "-3" divisions.
    // Without a comma the whole string is the scale and no offset is printed.
    const size_t comma = setting.find(',');
    std::string text = channel.Name + "  " +
                       EngineeringText(ParseValue(setting.substr(0, comma)), channel.Unit + "/div");
    if (comma != std::string::npos) {
      std::string offset = NumberText(LeadingNumber(setting.substr(comma + 1)));
      offset.erase(0, offset.find_first_not_of(' '));
      text += ", " + offset + " div";
    }
    // Readings are indexed by output, while the setting and the colour are indexed by probe.
    const MeterReading r = MeterReadings(s, channel.Output);
    text += "  rms " + EngineeringText(r.Rms, channel.Unit) + "  av " +
            EngineeringText(r.Av, channel.Unit) + "  pk-pk " +
            EngineeringText(r.PkPk, channel.Unit);
    labels.Channels.push_back({text, m.TraceColour[size_t(channel.Probe)]});
  }
  return labels;
}

double LabelledScopeWidth() {
  return kScopePlotPicture.WidthTwips;
}

// For two channels this adds 240 + 480 + 120 = 840 twips below the plot. The drawing uses 30 + 240
// + 30 + 480 of them, which leaves 60 free at the bottom.
double LabelledScopeHeight(const ScopeLabels& labels) {
  return kScopePlotPicture.HeightTwips + kAxisRow + kChannelRow * double(labels.Channels.size()) +
         2 * kMargin;
}

void DrawLabelledScope(Surface& out, const Bitmap& plot, const ScopeLabels& labels) {
  out.PaintPicture(plot, 0, 0, RasterOp::Copy);
  out.Mode = DrawMode::Copy;
  const double width = LabelledScopeWidth();
  double y = kScopePlotPicture.HeightTwips + kMargin / 2;
  out.ForeColour = kBlack;
  // Every division is named when the values fit side by side, else every second one.
  double widest = 0;
  // The added blank is measured too, so that neighbouring values keep a gap.
  for (const ScopeLabels::AxisValue& value : labels.TimeAxis)
    widest = std::max(widest, out.TextWidth(value.Text + " "));
  const size_t every = widest <= kScopeDivision ? 1 : 2;
  for (size_t i = 0; i < labels.TimeAxis.size(); i += every) {
    const ScopeLabels::AxisValue& value = labels.TimeAxis[i];
    // Centred under its division line, kept whole inside the picture.
    const double w = out.TextWidth(value.Text);
    // The inner max keeps the upper bound from falling below 0 when a text is wider than the
    // picture, as clamp needs ordered bounds.
    out.CurrentX = float(std::clamp(value.X - w / 2, 0.0, std::max(0.0, width - w)));
    out.CurrentY = float(y);
    out.Print(value.Text);
  }
  y += kAxisRow + kMargin / 2;
  for (const ScopeLabels::Channel& channel : labels.Channels) {
    out.ForeColour = channel.Colour;
    out.CurrentX = float(kScopeLeftX);
    out.CurrentY = float(y);
    out.Print(channel.Text);
    y += kChannelRow;
  }
  out.ForeColour = kBlack;
}

std::string LabelledScopePng(const Bitmap& plot, const ScopeLabels& labels) {
  FontRasterSurface picture(LabelledScopeWidth(), LabelledScopeHeight(labels), 15);
  // The font has to be set before drawing, because measured text widths decide the spacing of the
  // time values.
  picture.SetFont(kScopePlotPicture.FontName, kScopePlotPicture.FontPoints, false);
  DrawLabelledScope(picture, plot, labels);
  return EncodePng(picture.Raster);
}

}  // namespace cirvo
