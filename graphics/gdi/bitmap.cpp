/*
 * Holds a drawing surface made of a 32-bit top-down DIB section selected into a memory DC and
 * filled white, with TBitmap owning that surface and a TCanvas that draws through it. GDI draws
 * into the section, and Pixel reads the same memory directly through m_bits. The destructor puts
 * the DC's original object back before it deletes the DC and then the bitmap. A surface with no DC
 * belongs to a vector picture and releases nothing.
 */
#include "graphics/bitmap.h"

#include "system/exception.h"
#include "graphics/gdi/win32_surface.h"

namespace marupo {

Surface::Surface(int width, int height) : m_width(width), m_height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // With rows top-down, row y starts at m_bits + y * width, which is the indexing Pixel uses.
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap) throw EOutOfResources();
    m_bits = static_cast<std::uint32_t*>(bits);
    m_dc = CreateCompatibleDC(nullptr);
    if (!m_dc) {
        // The constructor is throwing, so the destructor will not run; the bitmap has to be freed
        // here.
        DeleteObject(m_bitmap);
        throw Exception("Canvas に対する描画ができません");
    }
    // The previous object is kept so that the destructor can select it back before it deletes the
    // DC.
    m_previous = SelectObject(m_dc, m_bitmap);
    const RECT all{0, 0, width, height};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

Surface::~Surface() {
    if (!m_dc) return;  // a vector picture's
    SelectObject(m_dc, m_previous);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

std::uint32_t Surface::Pixel(int x, int y) const {
    // GDI may batch drawing calls, so it is flushed before the bits are read; the mask drops the
    // top byte and leaves 0xRRGGBB.
    GdiFlush();
    return m_bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                  static_cast<std::size_t>(x)] &
           0xFFFFFF;
}

TBitmap::TBitmap(int width, int height, int pixelsPerInch) {
    // A size of zero or less throws before any GDI object is created.
    if (width <= 0 || height <= 0) throw EOutOfResources();
    m_surface = std::make_unique<Surface>(width, height);
    m_canvas.reset(new TCanvas(*m_surface, pixelsPerInch));
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return m_surface->Width(); }
int TBitmap::Height() const { return m_surface->Height(); }
int TBitmap::PixelsPerInch() const { return m_canvas->m_pixelsPerInch; }

TColor TBitmap::Pixel(int x, int y) const {
    const std::uint32_t rgb = m_surface->Pixel(x, y);
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

TCanvas& TBitmap::Canvas() { return *m_canvas; }

Surface& TBitmap::GetSurface() const { return *m_surface; }

}  // namespace marupo
