#pragma once

#include "system/win32/windows_api.h"

#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/shape_sink.h"

namespace marupo {

// The pixels behind a bitmap: a 32-bit top-down DIB section selected into a memory DC, so
// that GDI draws on it and its pixels can be read directly; or a vector picture's shapes,
// which have no pixels. Only the Windows side of the program includes this header.
class Surface {
  public:
    Surface(int width, int height);
    explicit Surface(ShapeSink& shapes) : m_width(0), m_height(0), m_shapes(&shapes) {}
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    ShapeSink* Shapes() const { return m_shapes; }
    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // 0x00RRGGBB, after GDI has finished drawing.
    std::uint32_t Pixel(int x, int y) const;
    // The rows of pixels, top first, to change after GDI has finished drawing.
    std::uint32_t* Pixels() {
        GdiFlush();
        return m_bits;
    }

  private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    std::uint32_t* m_bits = nullptr;
    ShapeSink* m_shapes = nullptr;
};

inline const Surface& SurfaceOf(const TBitmap& bitmap) { return bitmap.GetSurface(); }

}  // namespace marupo
