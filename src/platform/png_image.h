// A picture as a PNG file: 8-bit RGB, at 96 pixels per inch (a screen picture's 15 twips per
// pixel), deflated with zlib. Only zlib is needed, which every Debian system has.
#pragma once

#include <string>

#include "platform/surface.h"

namespace cirvo {

// The PNG file's bytes; empty when the picture has no pixels (a PNG cannot hold an empty image)
// or could not be compressed.
std::string EncodePng(const Bitmap& picture);

}  // namespace cirvo
