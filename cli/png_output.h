// The --png option of cirvo-cli: a plot picture drawn like the window's (on the software raster,
// with the windows' lettering compiled in; no windowing system) and saved as a PNG file.
#pragma once

#include <memory>
#include <string>

#include "cli_output.h"
#include "platform/surface.h"

namespace cirvo::cli {

enum class PlotKind { Frequency, Scope };

class PngPicture {
 public:
  virtual ~PngPicture() = default;
  // The picture to hand to the sweep.
  virtual Surface& Picture() = 0;
  // Writes the picture to the opened output and commits it; false (message on stderr) when
  // it could not be written.
  virtual bool Save(CliOutput& out) = 0;
};

// A white picture of the window's plot size and font. The raster needs nothing from the system,
// so this always succeeds (error is cleared); the callers still report a null picture.
std::unique_ptr<PngPicture> MakePngPicture(PlotKind kind, std::string& error);

}  // namespace cirvo::cli
