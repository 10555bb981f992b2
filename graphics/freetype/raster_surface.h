#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/shape_sink.h"

namespace marupo {

// A picture's pixels, row by row, each 0xFFRRGGBB: the layout of a 32-bit RGB image in
// memory, so the window shows them without a copy (qt_surface.h).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;
    std::uint32_t* Row(int y) { return data.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const {
        return data.data() + static_cast<std::size_t>(y) * width;
    }
};

inline std::uint32_t PixelOf(const TColor& color) {
    return 0xFF000000u | std::uint32_t{color.red} << 16 | std::uint32_t{color.green} << 8 |
           color.blue;
}

// What a canvas draws on: the pixels behind a bitmap, or a vector picture's shapes.
class Surface {
  public:
    explicit Surface(Pixels pixels) : m_pixels(std::move(pixels)) {}
    explicit Surface(ShapeSink& shapes) : m_shapes(&shapes) {}
    Pixels& Image() { return m_pixels; }
    ShapeSink* Shapes() const { return m_shapes; }

  private:
    Pixels m_pixels;
    ShapeSink* m_shapes = nullptr;
};

inline const Pixels& PixelsOf(const TBitmap& bitmap) { return bitmap.GetSurface().Image(); }

}  // namespace marupo
