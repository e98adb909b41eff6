#include "png_output.h"

#include <cstdio>

#include "platform/font_raster_surface.h"
#include "platform/plot_pictures.h"
#include "platform/png_image.h"

namespace cirvo::cli {

namespace {

class RasterPngPicture : public PngPicture {
 public:
  explicit RasterPngPicture(const PlotPicture& plot)
      : surface_(plot.WidthTwips, plot.HeightTwips, 15) {
    surface_.SetFont(plot.FontName, plot.FontPoints, false);
  }

  Surface& Picture() override { return surface_; }
  bool Save(CliOutput& out) override {
    const std::string png = EncodePng(surface_.Raster);
    if (png.empty()) {
      ReportFailure(out.Name(), "the picture could not be encoded");
      return false;
    }
    // A file is replaced whole, so a full disk never leaves a cut or empty picture.
    std::fwrite(png.data(), 1, png.size(), out.Stream());  // a short write shows in Commit
    return out.Commit();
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
