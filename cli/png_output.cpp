/*
 * Gives the caller an in-memory picture to draw a plot on, then turns it into a PNG file. Drawing
 * through Picture() must come before Save, which encodes whatever the raster holds at that moment.
 */
#include "png_output.h"

#include <cstdio>

#include "platform/font_raster_surface.h"
#include "platform/plot_pictures.h"
#include "platform/png_image.h"
#include "platform/safe_file_writer.h"

namespace cirvo::cli {

namespace {

class RasterPngPicture : public PngPicture {
 public:
  explicit RasterPngPicture(const PlotPicture& plot)
      : surface_(plot.WidthTwips, plot.HeightTwips, 15) {
    surface_.SetFont(plot.FontName, plot.FontPoints, false);
  }

  // The reference is to a member, so it must not be used after this object is gone.
  Surface& Picture() override { return surface_; }
  bool Save(const std::string& path) override {
    const std::string png = EncodePng(surface_.Raster);
    // Preset for an empty encoding, where && skips WriteFileSafely and this text is what gets
    // printed.
    std::string error = path + ": the picture could not be encoded";
    // Replaced whole, so a full disk never leaves a cut or empty picture.
    if (!png.empty() && WriteFileSafely(path, png, error)) return true;
    std::fprintf(stderr, "cirvo-cli: %s\n", error.c_str());
    return false;
  }

 private:
  FontRasterSurface surface_;
};

}  // namespace

std::unique_ptr<PngPicture> MakePngPicture(PlotKind kind, std::string& error) {
  error.clear();
  return std::make_unique<RasterPngPicture>(kind == PlotKind::Frequency ? kFreqPlotPicture
                                                                        : kScopePlotPicture);
}

}  // namespace cirvo::cli
