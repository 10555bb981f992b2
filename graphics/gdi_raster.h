#pragma once

#include <cstdint>
#include <vector>

namespace marupo {

// Which pixels the system's drawing functions (GDI) set for the shapes the stamp draws with
// a solid pen of 2 pixels or more, so that any canvas gives the same picture. Such a pen
// outlines the path with a round dot at every point and a body along every segment.
// Coordinates are pixels; a mask is row by row, width × height, 1 where it is set.
struct PixelMask {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> set;
    bool At(int x, int y) const {
        return x >= left && y >= top && x < left + width && y < top + height &&
               set[static_cast<std::size_t>((y - top) * width + (x - left))] != 0;
    }
};

// A shape's pixels as runs along its rows, from the top: painting them is a fill of each
// run, where testing a mask is a test of every pixel of its box.
struct PixelRun {
    int y = 0;
    int begin = 0;  // the first column
    int end = 0;    // the column after the last
};
using PixelRuns = std::vector<PixelRun>;
PixelRuns RunsOf(const PixelMask& mask);

struct EllipsePixels {
    PixelMask outline;   // the pen
    PixelMask interior;  // the brush, where the outline does not cover it
};

// Ellipse(left, top, right, bottom) with a solid pen: for width 2 the outline is a 2 × 2
// block up and to the left of every pixel of the inscribed ellipse's path (plus one pixel
// at each diagonal step), so it is not symmetric; the interior is the path's inside.
EllipsePixels GdiEllipse(int left, int top, int right, int bottom, int penWidth = 2);

// A line from (x0, y0) to (x1, y1) with a solid pen. A pen of 2 pixels or more has round
// caps at both ends (for width 2 a 2 × 2 block up and to the left of each) and a body of the
// pen's width; a horizontal or vertical body lies floor(width/2) up (or left) of the path.
// A 1-pixel pen steps from the start towards the end point and leaves the end point out.
PixelMask GdiLine(int x0, int y0, int x1, int y1, int penWidth = 2);

}  // namespace marupo
