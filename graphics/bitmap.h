#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/canvas.h"

namespace marupo {

// An opaque picture in 24-bit colour, all white when made, with its canvas. The density
// is the screen's at the time of making: the canvas turns font points into pixels with it.
class TBitmap {
  public:
    // Throws EOutOfResources when the system cannot give the memory.
    TBitmap(int width, int height, int pixelsPerInch);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const;
    int Height() const;
    int PixelsPerInch() const;
    TColor Pixel(int x, int y) const;
    TCanvas& Canvas();

    // For the layer that shows or hands on the picture (qt_image.h).
    Surface& GetSurface() const;

  private:
    std::unique_ptr<Surface> m_surface;
    std::unique_ptr<TCanvas> m_canvas;
};

// The picture's pixels as bytes of red, green, blue and an opaque alpha, row by row: what a
// web page's canvas takes.
std::vector<std::uint8_t> RgbaOf(const TBitmap& picture);

}  // namespace marupo
