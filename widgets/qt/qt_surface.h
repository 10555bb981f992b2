#pragma once

#include <QImage>

#include "graphics/freetype/raster_surface.h"

namespace marupo {

// The bitmap's pixels as a Qt image, for showing it in a window or copying it elsewhere.
// The image shares the bitmap's memory: it is valid while the bitmap lives and is not
// drawn on, and copy() makes one of its own.
inline QImage ImageOf(const TBitmap& bitmap) {
    const Pixels& pixels = RasterOf(bitmap);
    return QImage(reinterpret_cast<const uchar*>(pixels.data.data()), pixels.width, pixels.height,
                  pixels.width * 4, QImage::Format_RGB32);
}

}  // namespace marupo
