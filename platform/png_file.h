#pragma once

#include <string>

#include "platform/bitmap.h"

namespace marupo {

// Writes the bitmap as a PNG file. The file appears whole or not at all: it is written
// beside the target and renamed over it. Throws Exception naming the path on failure.
void SavePngFile(const TBitmap& bitmap, const std::string& path);

}  // namespace marupo
