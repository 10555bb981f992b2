#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "graphics/bitmap.h"
#include "system/file_replace.h"

namespace marupo {

struct PngOptions {
    bool transparentWhite = false;  // white pixels fully transparent, every other opaque
    int dotsPerInch = 0;            // the density written into the file, where not 0
    // Where set, every pixel that is not white is written in this colour: the picture was
    // drawn in a stand-in ink, so that an ink that is white itself still tells from the
    // transparent paper.
    std::optional<TColor> inkShownAs;
};

// The density that a PNG file writes down for so many dots per inch: pixels per metre, as
// its pHYs chunk has them.
inline long PngPixelsPerMetre(int dotsPerInch) { return std::lround(dotsPerInch / 0.0254); }

// Writes the bitmap as a PNG file, whole or not at all, on the disk now or at pending's Sync
// (file_replace.h). Throws EWriteError naming the path and the reason where the file cannot
// be written, Exception where the picture cannot be encoded.
void SavePngFile(const TBitmap& bitmap, const std::string& path, const PngOptions& options = {},
                 AtLink atLink = AtLink::WriteThrough, PendingSyncs* pending = nullptr);

}  // namespace marupo
