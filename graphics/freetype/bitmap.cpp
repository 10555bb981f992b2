/*
 * Builds the FreeType backend's bitmap: a white block of packed 32-bit pixels owned by a Surface,
 * with a canvas that draws on that surface at the given density. Size and colour reads go straight
 * to the surface's pixel store, and the bitmap owns both the surface and the canvas.
 */
#include "graphics/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "system/exception.h"
#include "graphics/freetype/raster_surface.h"

namespace marupo {

TBitmap::TBitmap(int width, int height, int pixelsPerInch) {
    Pixels pixels;
    // Negative sizes become an empty 0 by 0 picture instead of an error.
    pixels.width = std::max(width, 0);
    pixels.height = std::max(height, 0);
    // As Qt's images are: no picture of more than 2 GiB, which no stamp comes near.
    if (std::uint64_t{4} * pixels.width * pixels.height > std::uint64_t{INT32_MAX})
        throw EOutOfResources();
    try {
        // An allocation failure is reported as EOutOfResources, the same as an oversized picture.
        pixels.data.assign(static_cast<std::size_t>(pixels.width) * pixels.height,
                           PixelOf(clWhite));
    } catch (const std::bad_alloc&) {
        throw EOutOfResources();
    }
    m_surface = std::make_unique<Surface>(std::move(pixels));
    // new is used instead of make_unique because TCanvas's constructor is private and only its
    // friend TBitmap may call it.
    m_canvas.reset(new TCanvas(*m_surface, pixelsPerInch));
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return m_surface->Image().width; }
int TBitmap::Height() const { return m_surface->Image().height; }
int TBitmap::PixelsPerInch() const { return m_canvas->m_pixelsPerInch; }

TColor TBitmap::Pixel(int x, int y) const {
    const std::uint32_t pixel = m_surface->Image().Row(y)[x];
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is dropped.
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}

TCanvas& TBitmap::Canvas() { return *m_canvas; }

Surface& TBitmap::GetSurface() const { return *m_surface; }

}  // namespace marupo
