/*
 * Flattens a bitmap into RGBA bytes, row by row, reading each pixel through Pixel and adding an
 * alpha of 255.
 */
#include "graphics/bitmap.h"

namespace marupo {

std::vector<std::uint8_t> RgbaOf(const TBitmap& picture) {
    std::vector<std::uint8_t> rgba;
    // The exact size is reserved up front: width × height × 4 bytes.
    rgba.reserve(static_cast<std::size_t>(picture.Width()) *
                 static_cast<std::size_t>(picture.Height()) * 4);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor c = picture.Pixel(x, y);
            rgba.insert(rgba.end(), {c.red, c.green, c.blue, 255});
        }
    }
    return rgba;
}

}  // namespace marupo
