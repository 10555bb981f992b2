#pragma once

#include <ostream>
#include <vector>

#include "graphics/bitmap.h"

namespace marupo {

inline std::ostream& operator<<(std::ostream& os, const TColor& c) {
    return os << "rgb(" << int{c.red} << "," << int{c.green} << "," << int{c.blue} << ")";
}

// Every pixel of a bitmap, row by row, for comparing whole pictures.
inline std::vector<TColor> PixelsOf(const TBitmap& bitmap) {
    std::vector<TColor> pixels;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.Pixel(x, y));
    }
    return pixels;
}

// The smallest rectangle that holds every pixel where two pictures differ; empty
// (Right <= Left) where they are the same.
inline TRect DifferenceBox(const TBitmap& a, const TBitmap& b) {
    TRect box{a.Width(), a.Height(), 0, 0};
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Pixel(x, y) == b.Pixel(x, y)) continue;
            box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                   std::max(box.Bottom, y + 1)};
        }
    }
    return box;
}

// The smallest rectangle that holds every pixel of one colour.
inline TRect ColorBox(const TBitmap& bitmap, TColor color) {
    TRect box{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (!(bitmap.Pixel(x, y) == color)) continue;
            box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                   std::max(box.Bottom, y + 1)};
        }
    }
    return box;
}

}  // namespace marupo
