#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Sets runs of pixels to one value with vector stores, which a plain loop does not become
// at -O2: sixteen pixels at a time, the last stores of a run overlapping the ones before
// (GCC and Clang, which build this, have the vector types).
class PixelFill {
  public:
    explicit PixelFill(std::uint32_t pixel)
        : m_pixel(pixel), m_eight{pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel} {}
    void operator()(std::uint32_t* first, std::uint32_t* last) const {
        std::ptrdiff_t count = last - first;
        if (count < 8) {
            if (count >= 4) {
                const FourPixels four = {m_pixel, m_pixel, m_pixel, m_pixel};
                Store(first, four);
                Store(last - 4, four);
                return;
            }
            for (; count > 0; --count) *first++ = m_pixel;
            return;
        }
        const EightPixels eight = m_eight;
        for (; count > 16; count -= 16, first += 16) {
            Store(first, eight);
            Store(first + 8, eight);
        }
        if (count > 8) Store(first, eight);
        Store(last - 8, eight);
    }

  private:
    using FourPixels [[gnu::vector_size(16)]] = std::uint32_t;
    using EightPixels [[gnu::vector_size(32)]] = std::uint32_t;
    template <typename Vector>
    static void Store(std::uint32_t* at, const Vector& pixels) {
        std::memcpy(at, &pixels, sizeof pixels);
    }
    std::uint32_t m_pixel;
    EightPixels m_eight;
};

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

inline const Pixels& RasterOf(const TBitmap& bitmap) { return bitmap.GetSurface().Image(); }

}  // namespace marupo
