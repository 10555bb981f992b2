// The canvas operations that are the same on every system; the drawing is the backend's.
#include "graphics/canvas.h"

namespace marupo {

void TCanvas::MoveTo(int x, int y) {
    m_penX = x;
    m_penY = y;
}

int TCanvas::FontPixelHeight() const {
    return Font.Height != 0 ? Font.Height : PointsToPixels(Font.Size, m_pixelsPerInch);
}

}  // namespace marupo
