#include "graphics/canvas.h"

#include <algorithm>
#include <tuple>

#include "graphics/freetype/mono_font.h"
#include "graphics/freetype/raster_surface.h"
#include "graphics/gdi_raster.h"
#include "system/cp932.h"

namespace marupo {
namespace {

// Sets the mask's pixels that lie in the picture, each moved by (dx, dy), but for those
// that the other mask sets.
void PaintMask(Pixels& image, const PixelMask& mask, std::uint32_t pixel, int dx = 0, int dy = 0,
               const PixelMask* except = nullptr) {
    const int x1 = std::min(mask.left + mask.width + dx, image.width);
    const int y1 = std::min(mask.top + mask.height + dy, image.height);
    for (int y = std::max(mask.top + dy, 0); y < y1; ++y) {
        std::uint32_t* row = image.Row(y);
        for (int x = std::max(mask.left + dx, 0); x < x1; ++x) {
            if (mask.At(x - dx, y - dy) && !(except && except->At(x - dx, y - dy))) row[x] = pixel;
        }
    }
}

// The pixels of an outlined and filled ellipse, and how far the pen reaches beyond the box.
struct EllipsePicture {
    EllipsePixels ring;
    int margin = 0;
};

// The ellipse's pixels for a size and pen width, its box at (margin, margin). Working out
// an outlined ellipse costs far more than painting one, and a stamp draws the same one
// every time, so the last one is kept.
const EllipsePicture& CachedEllipse(int width, int height, int penWidth) {
    using Key = std::tuple<int, int, int>;
    thread_local Key cachedKey{-1, -1, -1};
    thread_local EllipsePicture cached;
    const Key key{width, height, penWidth};
    if (key != cachedKey) {
        const int m = penWidth;
        cached = {GdiEllipse(m, m, width + m, height + m, penWidth), m};
        cachedKey = key;
    }
    return cached;
}

}  // namespace

void SurfaceDeleter::operator()(Surface* surface) const { delete surface; }
ShapeSurface NewShapeSurface(ShapeSink& shapes) { return ShapeSurface(new Surface(shapes)); }

void TCanvas::FillRect(const TRect& rect) {
    if (ShapeSink* shapes = m_surface.Shapes()) return shapes->FillRect(rect, Brush.Color);
    Pixels& image = m_surface.Image();
    const int left = std::max(rect.Left, 0);
    const int right = std::min(rect.Right, image.width);
    const std::uint32_t brush = PixelOf(Brush.Color);
    for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, image.height); ++y) {
        if (left < right) std::fill(image.Row(y) + left, image.Row(y) + right, brush);
    }
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    if (ShapeSink* shapes = m_surface.Shapes())
        return shapes->Ellipse({left, top, right, bottom}, Pen, Brush.Color);
    const int penWidth = std::max(Pen.Width, 1);
    const EllipsePicture& picture = CachedEllipse(right - left, bottom - top, penWidth);
    const int dx = left - picture.margin;
    const int dy = top - picture.margin;
    PaintMask(m_surface.Image(), picture.ring.interior, PixelOf(Brush.Color), dx, dy,
              &picture.ring.outline);
    PaintMask(m_surface.Image(), picture.ring.outline, PixelOf(Pen.Color), dx, dy);
}

void TCanvas::LineTo(int x, int y) {
    if (ShapeSink* shapes = m_surface.Shapes()) {
        shapes->Line(m_penX, m_penY, x, y, Pen);
    } else {
        PaintMask(m_surface.Image(), GdiLine(m_penX, m_penY, x, y, Pen.Width), PixelOf(Pen.Color));
    }
    m_penX = x;
    m_penY = y;
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.IsEmpty()) return;
    const int height = std::max(FontPixelHeight(), 1);
    if (ShapeSink* shapes = m_surface.Shapes())
        return shapes->Text(x, y, text, Font, height, Brush.Color);
    const MonoFont& font = MonoFont::For(FamilyForFace(Font.Name), height);
    const MonoText line = font.LayOut(FromAnsi(text));

    // The cells first, the face's ascent and descent high, then the glyphs on the baseline,
    // each at a whole-pixel advance from the one before.
    Pixels& image = m_surface.Image();
    const std::uint32_t brush = PixelOf(Brush.Color);
    const int cellsLeft = std::max(x, 0);
    const int cellsRight = std::min(x + line.width, image.width);
    const int cellsBottom = std::min(y + font.Ascent() + font.Descent(), image.height);
    for (int row = std::max(y, 0); row < cellsBottom; ++row) {
        if (cellsLeft < cellsRight)
            std::fill(image.Row(row) + cellsLeft, image.Row(row) + cellsRight, brush);
    }
    const std::uint32_t ink = PixelOf(Font.Color);
    const int baseline = y + font.Ascent();
    int pen = x;
    for (const char32_t c : line.characters) {
        const MonoGlyph& glyph = font.Glyph(c);
        for (int gy = 0; gy < glyph.height; ++gy) {
            const int row = baseline - glyph.top + gy;
            if (row < 0 || row >= image.height) continue;
            std::uint32_t* pixels = image.Row(row);
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int column = pen + glyph.left + gx;
                if (column >= 0 && column < image.width && glyph.At(gx, gy)) pixels[column] = ink;
            }
        }
        pen += glyph.advance;
    }
}

}  // namespace marupo
