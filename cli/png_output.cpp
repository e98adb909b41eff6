#include "png_output.h"

#include <cstdio>

#ifdef CIRVO_HAVE_QT
#include <QGuiApplication>

#include "plot_pictures.h"
#include "qt_surface.h"
#endif

namespace cirvo::cli {

#ifdef CIRVO_HAVE_QT
namespace {

class QtPngPicture : public PngPicture {
 public:
  explicit QtPngPicture(const PlotPicture& plot) {
    // Fonts need a display; the offscreen one needs no screen.
    if (!QCoreApplication::instance()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    surface_ = std::make_unique<QtSurface>(plot.WidthTwips, plot.HeightTwips, 15);
    surface_->SetFont(plot.FontName, plot.FontPoints, false);
  }
  ~QtPngPicture() override { surface_.reset(); }

  Surface& Picture() override { return *surface_; }
  bool Save(const std::string& path) override {
    std::string error;
    if (surface_->SavePng(path, error)) return true;
    std::fprintf(stderr, "cirvo-cli: %s\n", error.c_str());
    return false;
  }

 private:
  int argc_ = 1;
  char name_[10] = "cirvo-cli";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
  std::unique_ptr<QtSurface> surface_;
};

}  // namespace

std::unique_ptr<PngPicture> MakePngPicture(PlotKind kind, std::string& error) {
  error.clear();
  return std::make_unique<QtPngPicture>(kind == PlotKind::Frequency ? kFreqPlotPicture
                                                                    : kScopePlotPicture);
}
#else
std::unique_ptr<PngPicture> MakePngPicture(PlotKind, std::string& error) {
  error = "--png needs a cirvo-cli built with the Qt program";
  return nullptr;
}
#endif

}  // namespace cirvo::cli
