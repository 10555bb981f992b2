#pragma once

#include <string>

#include "platform/bitmap.h"

namespace marupo {

// Writes the bitmap as a PNG file, whole or not at all (file_replace.h). Throws Exception
// naming the path and the reason on failure. With transparentWhite, white pixels are written
// fully transparent and every other pixel opaque.
void SavePngFile(const TBitmap& bitmap, const std::string& path, bool transparentWhite = false);

}  // namespace marupo
