#pragma once

#include <cstdint>
#include <memory>

#include "graphics/font.h"
#include "system/ansi_string.h"

namespace marupo {

struct TColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const TColor& a, const TColor& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
    friend bool operator!=(const TColor& a, const TColor& b) { return !(a == b); }
};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clWhite{255, 255, 255};

// A rectangle covers the columns Left to Right - 1 and the rows Top to Bottom - 1.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The drawing tools. They belong to the canvas and keep their settings between draws;
// each operation uses the settings in force when it runs.
struct TBrush {
    TColor Color = clWhite;  // always solid
};
struct TPen {
    TColor Color = clBlack;  // always a solid line, plain copy
    int Width = 1;
};
struct TFont {
    AnsiString Name = MsPGothicFace();
    TColor Color = clBlack;
    int Size = 8;    // points; the pixel height follows the canvas's density
    int Height = 0;  // the em height in pixels where it is not 0, in place of Size
};

class Surface;
class ShapeSink;

// The backend's surface for a vector picture (vector_picture.h), which has no pixels and
// hands each operation to the shapes; made and ended by the backend, whose Surface it is.
struct SurfaceDeleter {
    void operator()(Surface* surface) const;
};
using ShapeSurface = std::unique_ptr<Surface, SurfaceDeleter>;
ShapeSurface NewShapeSurface(ShapeSink& shapes);

// Drawing on a bitmap (bitmap.h). Shapes and glyphs are drawn without smoothing, so every
// pixel comes out in exactly one of the colours used. A vector picture's canvas
// (vector_picture.h) draws the same operations as shapes.
class TCanvas {
  public:
    TBrush Brush;
    TPen Pen;
    TFont Font;

    // Fills the rectangle with the brush colour.
    void FillRect(const TRect& rect);
    // An ellipse inscribed in the rectangle: outlined with the pen, filled with the brush.
    // The pixels are the system's (gdi_raster.h): a 2-pixel outline lies up and to the left
    // of the inscribed ellipse's path.
    void Ellipse(int left, int top, int right, int bottom);
    // Sets the start of the next line; draws nothing.
    void MoveTo(int x, int y);
    // A straight line with the pen from the start point to (x, y), which becomes the next
    // start point, in the system's pixels. A pen of 2 pixels or more has round ends; for a
    // 2-pixel pen they cover the end point and one pixel before the start, and the pen lies
    // up and to the left of the path. A 1-pixel line ends just before the end point.
    void LineTo(int x, int y);
    // The text on one line in the current font, the top-left corner of its first character
    // cell at (x, y). Every cell is first filled with the brush colour. Nothing is wrapped,
    // shrunk or shortened; only the bitmap's edges clip it. An empty text draws nothing.
    void TextOut(int x, int y, const AnsiString& text);

    // The pixel height of the current font: its em height, Font.Height where that is set,
    // else from Font.Size and the density.
    int FontPixelHeight() const;

  private:
    friend class TBitmap;
    friend class TVectorPicture;
    TCanvas(Surface& surface, int pixelsPerInch)
        : m_surface(surface), m_pixelsPerInch(pixelsPerInch) {}

    Surface& m_surface;
    int m_pixelsPerInch;
    int m_penX = 0;
    int m_penY = 0;
};

}  // namespace marupo
