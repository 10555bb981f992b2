#pragma once

#include <string>

#include "platform/bitmap.h"

namespace marupo {

// Writes the bitmap as a PNG file, whole or not at all (file_replace.h). Throws Exception
// naming the path and the reason on failure.
void SavePngFile(const TBitmap& bitmap, const std::string& path);

}  // namespace marupo
