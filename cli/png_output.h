// The --png option of cirvo-cli: a plot picture drawn like the window's (through the Qt surface
// on an offscreen display) and saved as a PNG file.
#pragma once

#include <memory>
#include <string>

#include "platform/surface.h"

namespace cirvo::cli {

enum class PlotKind { Frequency, Scope };

class PngPicture {
 public:
  virtual ~PngPicture() = default;
  // The picture to hand to the sweep.
  virtual Surface& Picture() = 0;
  // Writes the picture; false (message on stderr) when the file could not be written.
  virtual bool Save(const std::string& path) = 0;
};

// A white picture of the window's plot size and font. Null (with the reason in error) when this
// cirvo-cli was built without Qt or no display could be opened.
std::unique_ptr<PngPicture> MakePngPicture(PlotKind kind, std::string& error);

}  // namespace cirvo::cli
