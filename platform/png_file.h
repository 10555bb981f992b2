#pragma once

#include <string>

#include "platform/bitmap.h"

namespace marupo {

struct PngOptions {
    bool transparentWhite = false;  // white pixels fully transparent, every other opaque
    int dotsPerInch = 0;            // the density written into the file, where not 0
};

// Writes the bitmap as a PNG file, whole or not at all (file_replace.h). Throws Exception
// naming the path and the reason on failure.
void SavePngFile(const TBitmap& bitmap, const std::string& path, const PngOptions& options = {});

}  // namespace marupo
